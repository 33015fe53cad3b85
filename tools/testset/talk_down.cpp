/*
 * Places a key under the loudest part of some speech and mixes the two at a set power ratio.
 * LoudestStretch picks where, and UnderSpeech scales the speech from its mean power over the key's
 * span alone, so pauses elsewhere do not shift the ratio.
 */
#include "tools/testset/talk_down.h"

#include <algorithm>
#include <cmath>

namespace quimbel::testset {

namespace {

constexpr double kGridSeconds = 0.01;
constexpr double kFullScale = 32767;

double MeanPower(std::span<const double> x) {
  double sum = 0;
  for (const double v : x) sum += v * v;
  return x.empty() ? 0 : sum / static_cast<double>(x.size());
}

}  // namespace

// `key` is relative to the stretch and must end within `length`, or the window would run past the
// piece.
Piece LoudestStretch(std::span<const double> speech, Piece piece, int rate, std::size_t length,
                     Piece key) {
  if (piece.end - piece.first <= length) return piece;
  const auto grid = std::max<std::size_t>(1, static_cast<std::size_t>(kGridSeconds * rate));
  Piece best{piece.first, piece.first + length};
  // Below any real power, so the first position is taken even in silence; on a tie the earliest
  // stays.
  double best_power = -1;
  for (std::size_t at = piece.first; at + length <= piece.end; at += grid) {
    const double power = MeanPower(speech.subspan(at + key.first, key.end - key.first));
    if (power > best_power) {
      best_power = power;
      best = {at, at + length};
    }
  }
  return best;
}

Mixed UnderSpeech(std::span<const double> speech, std::span<const double> keys, Piece key,
                  double key_power, double ratio_db) {
  const double speech_power = MeanPower(speech.subspan(key.first, key.end - key.first));
  if (speech_power == 0) return {};
  // The root turns a power ratio into a factor on samples: at 10 dB the speech ends up with 10
  // times the key's power.
  const double gain = std::sqrt(key_power * std::pow(10.0, ratio_db / 10) / speech_power);
  Mixed mixed{std::vector<double>(speech.size()), 0};
  double peak = 0;
  for (std::size_t n = 0; n < speech.size(); ++n) {
    mixed.samples[n] = keys[n] + gain * speech[n];
    peak = std::max(peak, std::fabs(mixed.samples[n]));
  }
  // The peak is taken over the whole mix. A peak of 65534 halves everything and reports -6.02 dB.
  if (peak > kFullScale) {
    const double lowered = kFullScale / peak;
    for (double& x : mixed.samples) x *= lowered;
    mixed.key_gain_db = 20 * std::log10(lowered);
  }
  return mixed;
}

}  // namespace quimbel::testset
