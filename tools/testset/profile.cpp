#include "tools/testset/profile.h"

#include <array>

namespace quimbel::testset {

namespace {

// The sweeps reach from well inside each accept limit to beyond each reject limit,
// with the limits themselves among the values.
constexpr std::array kFrequencyPct{0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0, 5.0};
constexpr std::array kToneMs{10.0, 14.0, 17.0, 20.0, 23.0, 26.0, 29.0, 32.0,
                             35.0, 38.0, 40.0, 43.0, 46.0, 50.0, 60.0};
constexpr std::array kPauseMs{3.0, 6.0, 10.0, 15.0, 20.0, 25.0, 30.0, 35.0, 40.0, 45.0, 50.0, 60.0};
constexpr std::array kTwistDb{-14.0, -12.0, -10.0, -9.0, -8.0, -6.0, -4.0, -2.0,
                              0.0,   2.0,   4.0,   5.0,  6.0,  8.0,  10.0};
constexpr std::array kLevelDbm0{-3.0,  -5.0,  -10.0, -15.0, -20.0, -25.0, -30.0,
                                -35.0, -40.0, -42.0, -45.0, -50.0, -55.0, -60.0};
constexpr std::array kSnrDb{40.0, 30.0, 24.0, 20.0, 18.0, 16.0, 15.0, 14.0, 12.0, 10.0, 8.0, 6.0};

const std::array<Profile, 1> kProfiles{{
    {
        .name = "q24",
        .title =
            "ITU-T Q.24 receiver limits as most administrations and receiver datasheets state them",
        // Q.24 (Table A-1, the figures most national columns share) and ETSI ES 201 235-3:
        // both frequencies within +-1.5 % operate; +-3.5 % or more must not.
        .frequency_accept_pct = 1.5,
        .frequency_reject_pct = 3.5,
        // Q.24 Table A-1: a signal of 40 ms operates; one of 23 ms or less must not.
        .tone_accept_ms = 40,
        .tone_reject_ms = 23,
        // Q.24 Table A-1: a pause of 40 ms separates two digits; an interruption of
        // 10 ms or less must not be taken for a pause (no double registration).
        .pause_accept_ms = 40,
        .interruption_bridged_ms = 10,
        // Q.24 Table A-1 (AT&T column, the one receivers commonly meet): the high
        // tone up to 8 dB below the low one (normal twist) or 4 dB above it (reverse).
        .twist_accept_low_db = -8.0,
        .twist_accept_high_db = 4.0,
        // ETSI ES 201 235-3 / Q.24: each tone from -3 dBm0 down to -40 dBm0 operates.
        // A tone below -55 dBm0 counts as off (TIA-470 / Telcordia LSSGR tone-off
        // definition), so a signal there is no key.
        .level_accept_low_dbm0 = -40.0,
        .level_accept_high_dbm0 = -3.0,
        .level_reject_dbm0 = -55.0,
        // Q.24 gives no noise figure; 15 dB of signal over white noise is the one
        // receiver datasheets and detector specifications state they meet.
        .snr_accept_db = 15.0,
        // A common sender's 100 ms on, 100 ms off, each tone at -10 dBm0 (ETSI ES
        // 201 235-2 sends -11 and -9 dBm0; equal levels keep the twist table clean).
        .nominal_tone_ms = 100,
        .nominal_pause_ms = 100,
        .nominal_level_dbm0 = -10.0,
        .frequency_pct = {kFrequencyPct, 0.5},
        .tone_ms = {kToneMs, 2.0},
        .pause_ms = {kPauseMs, 3.0},
        .twist_db = {kTwistDb, 1.0},
        .level_dbm0 = {kLevelDbm0, 2.0},
        .snr_db = {kSnrDb, 1.0},
    },
}};

}  // namespace

const Profile& DefaultProfile() { return kProfiles.front(); }

const Profile* FindProfile(std::string_view name) {
  for (const Profile& profile : kProfiles) {
    if (profile.name == name) return &profile;
  }
  return nullptr;
}

std::span<const Profile> AllProfiles() { return kProfiles; }

}  // namespace quimbel::testset
