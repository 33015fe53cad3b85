// The change of rate a user's recording goes through: tones in the band pass unchanged
// in level and time, tones above it are taken away, not folded back into it.
#include "tools/testset/resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "signal_analysis.h"

namespace quimbel::testset {
namespace {

std::vector<double> Sine(double hz, int rate, double seconds, double peak) {
  std::vector<double> x(static_cast<std::size_t>(seconds * rate));
  for (std::size_t n = 0; n < x.size(); ++n) {
    x[n] = peak * std::sin(2 * std::numbers::pi * hz * static_cast<double>(n) / rate + 0.7);
  }
  return x;
}

double Rms(std::span<const double> x) {
  double sum = 0;
  for (const double v : x) sum += v * v;
  return std::sqrt(sum / static_cast<double>(x.size()));
}

// The middle half, away from the ends where the kernel runs out of input.
std::span<const double> Middle(const std::vector<double>& x) {
  return std::span(x).subspan(x.size() / 4, x.size() / 2);
}

constexpr struct {
  int from;
  int to;
} kRateChanges[] = {{44100, 8000}, {48000, 8000}, {11025, 8000}, {22050, 16000},
                    {8000, 48000}, {8000, 16000}, {96000, 48000}};

TEST(Resampler, KeepsAToneInTheBandInLevelAndTime) {
  for (const auto& change : kRateChanges) {
    for (const double hz : {300.0, 1000.0, 0.39 * std::min(change.from, change.to)}) {
      const std::vector<double> in = Sine(hz, change.from, 0.5, 10000);
      const std::vector<double> out = Resample(in, change.from, change.to);
      EXPECT_EQ(out.size(), in.size() * change.to / change.from);
      // The same sine, at the output's own sample times, is what should come out.
      const std::vector<double> expected = Sine(hz, change.to, 0.5, 10000);
      std::vector<double> error(out.size());
      for (std::size_t n = 0; n < out.size(); ++n) error[n] = out[n] - expected[n];
      EXPECT_LT(Rms(Middle(error)), 10000 * 1e-3)
          << hz << " Hz from " << change.from << " to " << change.to;
    }
  }
}

// Nearest-sample or linear interpolation would fold these back into the band at full
// or near full strength.
TEST(Resampler, TakesAwayWhatLiesAboveHalfTheLowerRate) {
  for (const auto& change : kRateChanges) {
    const int lower = std::min(change.from, change.to);
    for (const double share : {0.51, 0.6, 0.9}) {
      if (share * lower >= change.from / 2.0) continue;  // not in the input at all
      const std::vector<double> in = Sine(share * lower, change.from, 0.5, 10000);
      const std::vector<double> out = Resample(in, change.from, change.to);
      EXPECT_LT(Rms(Middle(out)), 10000 * 1e-4)
          << share * lower << " Hz from " << change.from << " to " << change.to;
    }
  }
}

TEST(Resampler, LeavesAnEqualRateAsItIs) {
  const std::vector<double> in{1, -2, 3};
  EXPECT_EQ(Resample(in, 8000, 8000), in);
  EXPECT_TRUE(Resample({}, 44100, 8000).empty());
}

}  // namespace
}  // namespace quimbel::testset
