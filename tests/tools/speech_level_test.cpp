// The active speech level of P.56 method B against what its envelope, hangover and
// margin make of signals simple enough to reckon by hand.
#include "tools/testset/speech_level.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tools/testset/speech_pieces.h"

namespace quimbel::testset {
namespace {

constexpr int kRate = 8000;

// `on` seconds of a tone of that peak, then `off` seconds of nothing, `times` times.
std::vector<double> Bursts(double peak, double on, double off, int times = 1) {
  const auto on_samples = static_cast<std::size_t>(on * kRate);
  const auto off_samples = static_cast<std::size_t>(off * kRate);
  std::vector<double> x;
  for (int i = 0; i < times; ++i) {
    for (std::size_t n = 0; n < on_samples; ++n) x.push_back(peak * std::sin(0.3 * n));
    x.resize(x.size() + off_samples);
  }
  return x;
}

double Db(double ratio) { return 10 * std::log10(ratio); }

// A steady tone is active throughout, at its power, at any level a recording holds.
TEST(ActiveLevel, OfASteadyToneIsItsPower) {
  for (const double peak : {30.0, 1000.0, 30000.0}) {
    ActiveLevelMeter meter(kRate);
    meter.Add(Bursts(peak, 4, 0));
    EXPECT_NEAR(Db(meter.ActivePower() / (peak * peak / 2)), 0, 0.05) << peak;
    EXPECT_NEAR(meter.Activity(), 1, 0.01) << peak;
  }
}

// After a sound stops, the level stays active for the 0.2 s hangover and the time the
// 0.03 s envelope takes to fall below the threshold: a second of tone counts as about
// 1.3 s, whatever silence follows. A measure without hangover reads the tone's power.
TEST(ActiveLevel, HoldsEachSoundOverItsHangover) {
  const double power = 1000.0 * 1000 / 2;
  double level_db = 0;
  for (const double silence : {1.0, 9.0}) {
    const double measured = Db(ActivePower(Bursts(1000, 1, silence), kRate) / power);
    EXPECT_LT(measured, -Db(1.2)) << silence;
    EXPECT_GT(measured, -Db(1.4)) << silence;
    if (silence > 1) {
      EXPECT_NEAR(measured, level_db, 1e-9) << "the pause beyond is not counted";
    }
    level_db = measured;
  }
  // Syllables 0.3 s apart: the gaps are bridged, the level is the mean over the whole.
  ActiveLevelMeter syllables(kRate);
  syllables.Add(Bursts(1000, 0.2, 0.1, 20));
  EXPECT_NEAR(syllables.Activity(), 1, 0.01);
  EXPECT_NEAR(Db(syllables.ActivePower() / power), Db(2.0 / 3), 0.05);
}

// Fed a sample, a few or many at a time, the meter reads the same.
TEST(ActiveLevel, IsTheSameWhateverTheBlocks) {
  const std::vector<double> x = Bursts(5000, 0.4, 0.7, 3);
  ActiveLevelMeter whole(kRate);
  whole.Add(x);
  for (const std::size_t block : {1u, 7u, 160u, 4099u}) {
    ActiveLevelMeter parts(kRate);
    for (std::size_t at = 0; at < x.size(); at += block) {
      parts.Add(std::span(x).subspan(at, std::min(block, x.size() - at)));
    }
    EXPECT_EQ(parts.ActivePower(), whole.ActivePower()) << block;
    EXPECT_EQ(parts.Activity(), whole.Activity()) << block;
  }
}

TEST(ActiveLevel, OfSilenceIsNothing) {
  ActiveLevelMeter meter(kRate);
  EXPECT_EQ(meter.ActivePower(), 0);
  meter.Add(std::vector<double>(8000));
  EXPECT_EQ(meter.ActivePower(), 0);
  EXPECT_EQ(meter.Activity(), 0);
}

}  // namespace
}  // namespace quimbel::testset
