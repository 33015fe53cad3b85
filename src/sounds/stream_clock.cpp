#include "sounds/stream_clock.h"

#include <cstdlib>

#include "sounds/floor_div.h"

namespace quimbel {

void StreamClock::Anchor(std::int64_t position, Micros at) {
  position_ = position;
  at_ = at;
}

std::int64_t StreamClock::PositionAt(Micros at) const {
  return position_ + FloorDiv((at - at_).count() * rate_, 1'000'000);
}

bool StreamClock::Near(Heard heard, Micros tolerance) const {
  return std::llabs(heard.position - PositionAt(heard.at)) * 1'000'000 <= tolerance.count() * rate_;
}

bool StreamClock::Correct(std::int64_t position, Micros at) {
  if (Near({position, at}, tolerance_)) return false;
  const std::int64_t off = position - PositionAt(at);
  // Moving the instant of the anchor, not its position, keeps sub-sample steps.
  at_ += off > 0 ? -step_ : step_;
  return true;
}

}  // namespace quimbel
