// The limits a DTMF receiver is held to, as named profiles, and the sweeps of the test
// set around them. Each number stands once, in profile.cpp, beside its source.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace quimbel::testset {

// The sample rates a test set is written at; the first is the default.
inline constexpr std::array<int, 3> kRates{8000, 16000, 48000};

// The values one impairment's table takes, and the smallest step between two of them:
// our own measurement of the generated signal must find each value within a tenth of it.
struct Sweep {
  std::span<const double> values;
  double step;
};

struct Profile {
  std::string_view name;
  std::string_view title;

  // Either tone off its nominal frequency, in percent of it: a key at or within
  // `frequency_accept_pct`, no key at or beyond `frequency_reject_pct`.
  double frequency_accept_pct;
  double frequency_reject_pct;
  // A tone this long or longer is a key; this short or shorter is none.
  int tone_accept_ms;
  int tone_reject_ms;
  // The same key twice: a pause this long or longer separates two keys; an
  // interruption this short or shorter must not split one key into two.
  int pause_accept_ms;
  int interruption_bridged_ms;
  // Twist: the high tone's level over the low tone's, in dB. No profile states a
  // twist that must be refused, so beyond the range a receiver may go either way.
  double twist_accept_low_db;
  double twist_accept_high_db;
  // The level of each tone, dBm0: a key within the range, none at or below the reject level.
  double level_accept_low_dbm0;
  double level_accept_high_dbm0;
  double level_reject_dbm0;
  // White noise: a key at this signal-to-noise ratio or better; no profile states
  // one at which a key must be refused.
  double snr_accept_db;

  // The nominal signal, which every table leaves as it is but for its own impairment.
  int nominal_tone_ms;
  int nominal_pause_ms;
  double nominal_level_dbm0;  // each tone

  Sweep frequency_pct;  // applied to the low tone, the high tone, and both
  Sweep tone_ms;
  Sweep pause_ms;
  Sweep twist_db;
  Sweep level_dbm0;
  Sweep snr_db;
};

// The profile used when none is named.
const Profile& DefaultProfile();

// The profile of that name, or nullptr.
const Profile* FindProfile(std::string_view name);

// Every profile, the default first.
std::span<const Profile> AllProfiles();

}  // namespace quimbel::testset
