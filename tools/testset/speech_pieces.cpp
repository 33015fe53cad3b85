/*
 * Measures a signal's active level, works out the gain that brings it to a wanted dBm0, and splits
 * a sample count into index ranges. The level comes from an ActiveLevelMeter fed the whole signal
 * as one block, and LevelTo builds its gain on it. The samples themselves stay untouched: the
 * caller gets a factor and index pairs to apply.
 */
#include "tools/testset/speech_pieces.h"

#include <algorithm>
#include <cmath>

#include "tools/testset/speech_level.h"
#include "tools/testset/synthesis.h"

namespace quimbel::testset {

double ActivePower(std::span<const double> x, int rate) {
  ActiveLevelMeter meter(rate);
  meter.Add(x);
  return meter.ActivePower();
}

Leveled LevelTo(std::span<const double> x, int rate, double dbm0) {
  const double power = ActivePower(x, rate);
  if (power == 0) return {0, dbm0};
  double peak = 0;
  for (const double v : x) peak = std::max(peak, std::fabs(v));
  // A sine of peak P at dbm0 has the power P^2 / 2.
  const double target_rms = PeakOfDbm0(dbm0) / std::sqrt(2.0);
  // The second bound maps the largest sample to 32767: with a peak of 16000 the gain stops at
  // about 2.05.
  const double gain = std::min(target_rms / std::sqrt(power), 32767 / peak);
  return {gain, dbm0 + 20 * std::log10(gain * std::sqrt(power) / target_rms)};
}

std::vector<Piece> CutIntoPieces(std::size_t samples, int rate, double piece_seconds,
                                 double shortest_seconds) {
  const auto piece = std::max<std::size_t>(1, static_cast<std::size_t>(piece_seconds * rate));
  const auto shortest = static_cast<std::size_t>(shortest_seconds * rate);
  std::vector<Piece> pieces;
  for (std::size_t at = 0; at < samples; at += piece) {
    pieces.push_back({at, std::min(samples, at + piece)});
  }
  // With 25 samples, pieces of 10 and a shortest of 6, the range 20-25 joins 10-20, so the joined
  // piece runs longer than the others.
  if (pieces.size() > 1 && pieces.back().end - pieces.back().first < shortest) {
    pieces[pieces.size() - 2].end = pieces.back().end;
    pieces.pop_back();
  }
  return pieces;
}

}  // namespace quimbel::testset
