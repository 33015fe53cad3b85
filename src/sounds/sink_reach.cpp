#include "sounds/sink_reach.h"

#include <algorithm>

namespace quimbel {

void SinkReach::Report(Micros at, Micros latency, bool playing) {
  floor_ = at + latency;
  if (!playing) return;
  if (span_start_ == Micros::min() || at - span_start_ >= memory_) {
    earlier_block_ =
        span_start_ != Micros::min() && at - span_start_ < 2 * memory_ ? block_ : Micros{0};
    block_ = Micros{0};
    span_start_ = at;
  }
  block_ = std::max(block_, latency);
}

SinkReach::Micros SinkReach::Reach(Micros now) const {
  return std::max(floor_, now + std::max(block_, earlier_block_));
}

}  // namespace quimbel
