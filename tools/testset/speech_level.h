// The active speech level of ITU-T P.56 method B, measured as the samples come: an
// envelope of 0.03 s with a hangover of 0.2 s, the time it spends above each of a
// ladder of thresholds 6 dB apart, and the whole energy; the level is read off where
// the level over the active time stands 15.9 dB above the threshold.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace quimbel::testset {

class ActiveLevelMeter {
 public:
  explicit ActiveLevelMeter(int rate);

  // The next samples, on the scale of 16-bit samples (full scale 32768).
  void Add(std::span<const double> block);

  // The mean power over the active time, in squared sample units; 0 for silence.
  double ActivePower() const;
  // The share of the samples that were active, 0 to 1.
  double Activity() const;

 private:
  static constexpr int kThresholds = 16;  // 1 to 32768, each twice the one before

  struct Reading {
    double power = 0;
    double active = 0;  // samples
  };
  Reading Read() const;

  double smoothing_;
  std::int64_t hangover_;
  double envelope_ = 0;  // the rectified signal smoothed once
  double smoothed_ = 0;  // and twice
  double energy_ = 0;
  std::int64_t samples_ = 0;
  std::array<std::int64_t, kThresholds> active_{};
  std::array<std::int64_t, kThresholds> held_{};
};

}  // namespace quimbel::testset
