// How far the sink may have taken the playback stream, from the server's timing
// reports: positions it has taken can no longer be rewritten. The latest report says
// that the sink's rendering reached its latency beyond the report's instant. That
// instant stands as a floor: a sink can hold a long stretch rendered before our stream
// began (a recorder on its monitor kept it at a long latency) and reads nothing of ours
// until it has played it out (or rewound it). Beyond it, a sink that renders in blocks
// may take a block more at any moment: the largest latency reported while the stream
// played, within the last few seconds only, so that no latency seen once keeps every
// start late for good.
#pragma once

#include <chrono>

namespace quimbel {

class SinkReach {
 public:
  using Micros = std::chrono::microseconds;  // since the steady clock's epoch

  explicit SinkReach(Micros memory) : memory_(memory) {}

  // The server reported, current at `at`, the sink's latency `latency` and whether the
  // stream was being played.
  void Report(Micros at, Micros latency, bool playing);

  // The instant whose sound the sink may have rendered by `now`.
  Micros Reach(Micros now) const;

  // A new stream: nothing reported yet.
  void Clear() { *this = SinkReach(memory_); }

 private:
  Micros memory_;
  Micros floor_ = Micros::min();
  Micros block_{0};          // the largest latency played in the present span of memory_
  Micros earlier_block_{0};  // ... and in the span before it
  Micros span_start_ = Micros::min();
};

}  // namespace quimbel
