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

// The key goes where the speech is loudest over the key's own span, not over the file's.
TEST(TalkDown, PutsTheKeysUnderTheLoudestSpeech) {
  // 2 s of quiet murmur, 1 s of speech, 2 s of murmur.
  std::vector<double> speech = Sine(40000, 10, 300, 8000);
  const std::vector<double> loud = Sine(8000, 3000, 300, 8000);
  std::copy(loud.begin(), loud.end(), speech.begin() + 16000);
  const Piece whole{0, 8000};
  const Piece stretch = LoudestStretch(speech, {0, speech.size()}, 8000, 8000, whole);
  EXPECT_EQ(stretch.first, 16000u);
  EXPECT_EQ(stretch.end, 24000u);
  const Piece inner = LoudestStretch(speech, {20000, 40000}, 8000, 8000, whole);
  EXPECT_EQ(inner.first, 20000u) << "within the piece it was given";
  const Piece short_piece{100, 5000};
  EXPECT_EQ(LoudestStretch(speech, short_piece, 8000, 8000, whole).end, 5000u);
  // A 2400-sample file whose key sounds over its middle 800: the middle on the speech.
  const Piece middle = LoudestStretch(speech, {0, speech.size()}, 8000, 2400, {800, 1600});
  EXPECT_GE(middle.first + 800, 16000u);
  EXPECT_LE(middle.first + 1600, 24000u);
}

// The ratio holds over the key's span, however quiet the speech is around it.
TEST(TalkDown, AddsTheSpeechAtTheRatioOverTheKeysSpan) {
  const int rate = 8000;
  std::vector<double> keys(2400);
  const std::vector<double> tone = Sine(800, 10000, 770, rate);
  std::copy(tone.begin(), tone.end(), keys.begin() + 800);
  const Piece key{800, 1600};
  const double key_power = 10000.0 * 10000 / 2;
  // Speech loud over the key, ten times quieter either side.
  std::vector<double> speech = Sine(2400, 100, 300, rate);
  for (std::size_t n = 800; n < 1600; ++n) speech[n] *= 10;
  for (const double ratio : {-20.0, -5.0, 0.0}) {
    const Mixed mixed = UnderSpeech(speech, keys, key, key_power, ratio);
    EXPECT_EQ(mixed.key_gain_db, 0) << ratio;
    double speech_power = 0;
    for (std::size_t n = key.first; n < key.end; ++n) {
      const double s = mixed.samples[n] - keys[n];
      speech_power += s * s / 800;
    }
    EXPECT_NEAR(10 * std::log10(speech_power / key_power), ratio, 0.01) << ratio;
  }
  // At +10 dB the sum would pass full scale: key and speech lowered together, the
  // ratio kept.
  const Mixed loud = UnderSpeech(speech, keys, key, key_power, 10);
  double peak = 0;
  for (const double x : loud.samples) peak = std::max(peak, std::fabs(x));
  EXPECT_NEAR(peak, 32767, 1e-6);
  EXPECT_LT(loud.key_gain_db, 0);
  const double lowered = std::pow(10.0, loud.key_gain_db / 20);
  double speech_power = 0;
  for (std::size_t n = key.first; n < key.end; ++n) {
    const double s = loud.samples[n] - lowered * keys[n];
    speech_power += s * s / 800;
  }
  EXPECT_NEAR(10 * std::log10(speech_power / (lowered * lowered * key_power)), 10, 0.01);
  EXPECT_TRUE(UnderSpeech(std::vector<double>(2400), keys, key, key_power, 0).samples.empty());
}

}  // namespace
}  // namespace quimbel::testset
