// What the private null sink played, as recorded from its monitor by the wrapper
// script (raw S16LE mono at the recording rate).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tones_heard.h"

namespace quimbel {

class SinkCapture {
 public:
  // The recording named by QUIMBEL_SINK_CAPTURE; empty path if unset.
  SinkCapture();

  bool Available() const { return !path_.empty(); }

  // Samples recorded so far.
  std::size_t Mark() const;

  // The samples recorded after `mark`.
  std::vector<std::int16_t> Since(std::size_t mark) const;

  // The same, once the sink has played `span` more than had been recorded at the call:
  // waited for by the recording's own samples, so a recorder the machine holds up does
  // not cut what is heard short. Gives up `span` + 10 s after the call, by the wall clock.
  std::vector<std::int16_t> Since(std::size_t mark, std::chrono::milliseconds span) const;

 private:
  std::string path_;
};

}  // namespace quimbel
