// What the private null sink played, as recorded from its monitor by the wrapper
// script (raw S16LE mono at 48 kHz), and the tones found in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quimbel {

inline constexpr int kSinkRate = 48000;

class SinkCapture {
 public:
  // The recording named by QUIMBEL_SINK_CAPTURE; empty path if unset.
  SinkCapture();

  bool Available() const { return !path_.empty(); }

  // Samples recorded so far.
  std::size_t Mark() const;

  // The samples recorded after `mark`.
  std::vector<std::int16_t> Since(std::size_t mark) const;

 private:
  std::string path_;
};

struct HeardTone {
  double start_ms;  // from the first sample looked at
  double length_ms;
  int low_hz;  // the strongest of the four low DTMF frequencies
  int high_hz;
  bool clean;  // both frequencies far above every other DTMF frequency
};

// Stretches of sound, split by silence of at least 2 ms.
std::vector<HeardTone> FindTones(std::span<const std::int16_t> samples);

// Whether every sample from `from_ms` on is exactly 0.
bool SilentFrom(std::span<const std::int16_t> samples, double from_ms);

}  // namespace quimbel
