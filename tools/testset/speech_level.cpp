#include "tools/testset/speech_level.h"

#include <cmath>

namespace quimbel::testset {

namespace {

constexpr double kTimeConstantSeconds = 0.03;
constexpr double kHangoverSeconds = 0.2;
constexpr double kMarginDb = 15.9;

double Threshold(int j) { return std::ldexp(1.0, j); }

}  // namespace

ActiveLevelMeter::ActiveLevelMeter(int rate)
    : smoothing_(std::exp(-1.0 / (kTimeConstantSeconds * rate))),
      hangover_(std::llround(kHangoverSeconds * rate)) {
  held_.fill(hangover_);  // no hangover before the first sound
}

void ActiveLevelMeter::Add(std::span<const double> block) {
  for (const double x : block) {
    energy_ += x * x;
    envelope_ = smoothing_ * envelope_ + (1 - smoothing_) * std::fabs(x);
    smoothed_ = smoothing_ * smoothed_ + (1 - smoothing_) * envelope_;
    for (int j = 0; j < kThresholds; ++j) {
      if (smoothed_ >= Threshold(j)) {
        ++active_[j];
        held_[j] = 0;
      } else if (held_[j] < hangover_) {
        ++active_[j];
        ++held_[j];
      }
    }
  }
  samples_ += static_cast<std::int64_t>(block.size());
}

// Over the thresholds upward, the level over the active time less the threshold falls;
// the level is where that difference crosses the margin, between two thresholds.
ActiveLevelMeter::Reading ActiveLevelMeter::Read() const {
  if (energy_ == 0 || active_[0] == 0) return {};  // silence, or below the lowest step
  double previous_level_db = 0;
  double previous_difference = 0;
  for (int j = 0; j < kThresholds; ++j) {
    if (active_[j] == 0) break;  // never this loud
    const double level_db = 10 * std::log10(energy_ / static_cast<double>(active_[j]));
    const double difference = level_db - 20 * std::log10(Threshold(j));
    if (difference <= kMarginDb) {
      if (j == 0)
        return {energy_ / static_cast<double>(active_[0]), static_cast<double>(active_[0])};
      const double t = (previous_difference - kMarginDb) / (previous_difference - difference);
      const double at_db = previous_level_db + t * (level_db - previous_level_db);
      const double power = std::pow(10.0, at_db / 10);
      return {power, energy_ / power};
    }
    previous_level_db = level_db;
    previous_difference = difference;
  }
  // Within the margin at no threshold it reached: the loudest threshold's reading.
  const double power = std::pow(10.0, previous_level_db / 10);
  return {power, energy_ / power};
}

double ActiveLevelMeter::ActivePower() const { return Read().power; }

double ActiveLevelMeter::Activity() const {
  return samples_ == 0 ? 0 : Read().active / static_cast<double>(samples_);
}

}  // namespace quimbel::testset
