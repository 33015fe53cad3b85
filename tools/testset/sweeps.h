// What the test set sweeps and the nominal signal it sweeps around: the same files
// under every profile, so that only the expected results differ between profiles.
#pragma once

#include <array>
#include <span>

namespace quimbel::testset {

// The sample rates a test set is written at; the first is the default.
inline constexpr std::array<int, 3> kRates{8000, 16000, 48000};

// The values one impairment's table takes, and the smallest step between two of them:
// our own measurement of the generated signal must find each value within a tenth of it.
struct Sweep {
  std::span<const double> values;
  double step;
};

struct Sweeps {
  Sweep frequency_pct;  // applied to the low tone, the high tone, and both
  Sweep tone_ms;
  Sweep pause_ms;
  Sweep twist_db;
  Sweep level_dbm0;
  Sweep snr_db;
};

// The sweeps reach from well inside every profile's accept limits to beyond its
// reject limits, with the limits themselves among the values.
extern const Sweeps kSweeps;

// The signal every table leaves as it is but for its own impairment: a common sender's
// 100 ms on, 100 ms off, each tone at -10 dBm0 (equal levels keep the twist table
// clean). It lies within every limit each profile gives.
struct Nominal {
  int tone_ms;
  int pause_ms;
  double level_dbm0;  // each tone
};
inline constexpr Nominal kNominal{100, 100, -10.0};

}  // namespace quimbel::testset
