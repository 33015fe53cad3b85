#include "sounds/stream_schedule.h"

#include <vector>

namespace quimbel {

std::int64_t StreamSchedule::Start(ClipTimeline::Samples samples, std::optional<std::int64_t> due,
                                   std::int64_t soonest, Late late) {
  std::int64_t at = soonest;
  if (due) {
    at = *due + lateness_;
    if (timeline_.Find(samples, at, kSameStart)) return ClipTimeline::kUnchanged;
    if (at < soonest) {
      if (late == Late::Follow) lateness_ += soonest - at;
      at = soonest;
    }
  }
  return timeline_.Place({samples, at});
}

std::int64_t StreamSchedule::Plan(std::int64_t from, std::span<const Planned> starts,
                                  std::int64_t soonest, Late late) {
  const std::int64_t after = from + lateness_;
  std::vector<ClipTimeline::Clip> planned;
  for (const Planned& start : starts) {
    std::int64_t at = start.due + lateness_;
    if (const ClipTimeline::Clip* same = timeline_.Find(start.samples, at, kSameStart)) {
      at = same->first;
    } else if (at < soonest) {
      if (late == Late::Skip) continue;
      lateness_ += soonest - at;
      at = soonest;
    }
    if (at > after) planned.push_back({start.samples, at});
  }
  return timeline_.ReplaceAfter(after, std::move(planned));
}

void StreamSchedule::Clear() {
  timeline_.Clear();
  lateness_ = 0;
}

}  // namespace quimbel
