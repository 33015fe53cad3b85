// ITU-T Q.24 Annex A, the column of the North American administration (AT&T).
#include "tools/testset/profiles/profiles.h"

namespace quimbel::testset {

namespace {

constexpr std::string_view kAttConfirmed =
    "Q.24 Annex A, AT&T column; the same values are quoted as Q.24's by B. L. Evans's "
    "real-time DSP course notes (University of Texas at Austin)";
constexpr std::string_view kAttSecondary =
    "Q.24 Annex A, AT&T column, as secondary copies of the table give it; not confirmed here";
constexpr std::string_view kAttToneOff =
    "Q.24 Annex A, AT&T column, as secondary copies of the table give it; the North American "
    "sender rules call a tone below -55 dBm0 off (quoted by Multi-Tech's CF220 note)";

}  // namespace

const Profile kQ24AttProfile{
    .name = "q24-att",
    .title = "ITU-T Q.24 Annex A, AT&T (North American) column",
    .frequency_accept_pct = Limit{1.5, true, kAttConfirmed},
    .frequency_reject_pct = Limit{3.5, true, kAttConfirmed},
    .tone_accept_ms = Limit{40, true, kAttConfirmed},
    .tone_reject_ms = Limit{23, true, kAttConfirmed},
    .pause_accept_ms = Limit{40, true, kAttSecondary},
    .interruption_bridged_ms = Limit{10, true, kAttConfirmed},
    // Normal twist, the high tone below the low one, up to 8 dB; reverse up to 4 dB.
    .twist_accept_low_db = Limit{-8, true, kAttConfirmed},
    .twist_accept_high_db = Limit{4, true, kAttConfirmed},
    .level_accept_low_dbm = Limit{-25, true, kAttSecondary},
    .level_accept_high_dbm = Limit{0, true, kAttSecondary},
    .level_reject_dbm = Limit{-55, true, kAttToneOff},
};

}  // namespace quimbel::testset
