// Keys under speech: where the keys go, and the speech at the ratio stated.
#include "tools/testset/talk_down.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace quimbel::testset {
namespace {

std::vector<double> Sine(std::size_t n, double peak, double hz, int rate) {
  std::vector<double> x(n);
  for (std::size_t i = 0; i < n; ++i) {
    x[i] = peak * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate);
  }
  return x;
}

TEST(TalkDown, PutsTheKeysUnderTheLoudestSpeech) {
  // 2 s of quiet murmur, 1 s of speech, 2 s of murmur.
  std::vector<double> speech = Sine(40000, 10, 300, 8000);
  const std::vector<double> loud = Sine(8000, 3000, 300, 8000);
  std::copy(loud.begin(), loud.end(), speech.begin() + 16000);
  const Piece stretch = LoudestStretch(speech, {0, speech.size()}, 8000, 1);
  EXPECT_EQ(stretch.first, 16000u);
  EXPECT_EQ(stretch.end, 24000u);
  const Piece inner = LoudestStretch(speech, {20000, 40000}, 8000, 1);
  EXPECT_EQ(inner.first, 20000u) << "within the piece it was given";
  const Piece short_piece{100, 5000};
  EXPECT_EQ(LoudestStretch(speech, short_piece, 8000, 1).end, 5000u);
}

TEST(TalkDown, AddsTheSpeechAtTheRatioStatedOrTheHighestThatDoesNotClip) {
  const int rate = 8000;
  const std::vector<double> keys = Sine(8000, 5000, 770, rate);
  const double key_power = 5000.0 * 5000 / 2;
  const std::vector<double> speech = Sine(8000, 1000, 300, rate);
  for (const double ratio : {-20.0, -5.0, 5.0}) {
    const Mixed mixed = UnderSpeech(speech, keys, key_power, rate, ratio);
    EXPECT_NEAR(mixed.ratio_db, ratio, 1e-9);
    const double gain = std::sqrt(key_power * std::pow(10.0, ratio / 10) / (1000.0 * 1000 / 2));
    for (std::size_t n : {1u, 777u, 5000u}) {
      EXPECT_NEAR(mixed.samples[n], keys[n] + gain * speech[n], 0.05 * gain) << ratio;
    }
  }
  // At +20 dB the speech alone would peak at 50000: held where the sum reaches full scale.
  const Mixed loud = UnderSpeech(speech, keys, key_power, rate, 20);
  double peak = 0;
  for (const double x : loud.samples) peak = std::max(peak, std::fabs(x));
  EXPECT_LE(peak, 32767);
  EXPECT_GT(peak, 32767 - 1);
  EXPECT_LT(loud.ratio_db, 20);
  EXPECT_GT(loud.ratio_db, 10);
}

}  // namespace
}  // namespace quimbel::testset
