#include "tools/testset/talk_down.h"

#include <algorithm>
#include <cmath>

namespace quimbel::testset {

namespace {

constexpr double kGridSeconds = 0.1;
constexpr double kFullScale = 32767;

}  // namespace

Piece LoudestStretch(std::span<const double> speech, Piece piece, int rate, double seconds) {
  const auto length = static_cast<std::size_t>(seconds * rate);
  if (piece.end - piece.first <= length) return piece;
  const auto grid = std::max<std::size_t>(1, static_cast<std::size_t>(kGridSeconds * rate));
  Piece best{piece.first, piece.first + length};
  double best_power = -1;
  for (std::size_t at = piece.first; at + length <= piece.end; at += grid) {
    double power = 0;
    for (const double x : speech.subspan(at, length)) power += x * x;
    if (power > best_power) {
      best_power = power;
      best = {at, at + length};
    }
  }
  return best;
}

Mixed UnderSpeech(std::span<const double> speech, std::span<const double> keys, double key_power,
                  int rate, double ratio_db) {
  const double speech_power = ActivePower(speech, rate);
  double gain =
      speech_power > 0 ? std::sqrt(key_power * std::pow(10.0, ratio_db / 10) / speech_power) : 0;
  // The largest gain at which no sample of the sum passes full scale: for each sample,
  // |k + g s| <= full scale bounds g where s pulls the same way as k or alone.
  for (std::size_t n = 0; n < speech.size(); ++n) {
    if (speech[n] == 0) continue;
    const double room = (speech[n] > 0 ? kFullScale - keys[n] : kFullScale + keys[n]);
    gain = std::max(0.0, std::min(gain, room / std::fabs(speech[n])));
  }
  Mixed mixed{std::vector<double>(speech.size()), ratio_db};
  for (std::size_t n = 0; n < speech.size(); ++n) mixed.samples[n] = keys[n] + gain * speech[n];
  if (speech_power > 0 && gain > 0) {
    mixed.ratio_db = 10 * std::log10(gain * gain * speech_power / key_power);
  }
  return mixed;
}

}  // namespace quimbel::testset
