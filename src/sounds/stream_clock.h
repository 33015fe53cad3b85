// Maps monotonic instants to the playback stream's sample positions. The mapping is
// anchored once per run of sound, so clips are spaced in the stream exactly as their
// moments were spaced; when the server's own timing strays from it by more than a
// tolerance (clock drift, a stall) it follows in small steps.
#pragma once

#include <chrono>
#include <cstdint>

namespace quimbel {

class StreamClock {
 public:
  using Micros = std::chrono::microseconds;  // since the steady clock's epoch

  // Stream position `position` is heard at `at`.
  struct Heard {
    std::int64_t position = 0;
    Micros at{0};
  };

  StreamClock(int rate, Micros tolerance, Micros step)
      : rate_(rate), tolerance_(tolerance), step_(step) {}

  // Stream position `position` is heard at `at`.
  void Anchor(std::int64_t position, Micros at);

  std::int64_t PositionAt(Micros at) const;

  // Whether the mapping puts `heard` within `tolerance` of where the server heard it.
  bool Near(Heard heard, Micros tolerance) const;

  // The server reports `position` heard at `at`: if that is further from the mapping
  // than the tolerance, moves the mapping one step toward it. Returns whether it did.
  bool Correct(std::int64_t position, Micros at);

 private:
  int rate_;
  Micros tolerance_;
  Micros step_;
  std::int64_t position_ = 0;
  Micros at_{0};
};

}  // namespace quimbel
