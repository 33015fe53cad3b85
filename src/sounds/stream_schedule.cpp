#include "sounds/stream_schedule.h"

#include <algorithm>
#include <vector>

namespace quimbel {

std::int64_t StreamSchedule::Place(Timed at, std::int64_t soonest, Late late) {
  const std::int64_t first = at.due + lateness_;
  if (first >= soonest) return first;
  if (late == Late::Follow) lateness_ += soonest - first;
  return soonest;
}

ClipTimeline::Clip StreamSchedule::Confirmed(const ClipTimeline::Clip& planned, Timed at,
                                             std::int64_t soonest) const {
  const std::int64_t exact = at.due + lateness_;
  if (planned.moment == at.moment || planned.first < soonest || exact < soonest) return planned;
  return {planned.samples, exact, at.moment};
}

std::int64_t StreamSchedule::Start(ClipTimeline::Samples samples, Timed at, std::int64_t soonest,
                                   Late late) {
  if (const ClipTimeline::Clip* same = timeline_.Find(samples, at.moment, kSameMoment)) {
    const ClipTimeline::Clip confirmed = Confirmed(*same, at, soonest);
    return confirmed == *same ? ClipTimeline::kUnchanged : timeline_.Replace(*same, confirmed);
  }
  if (at.moment <= planned_to_) return ClipTimeline::kUnchanged;
  return timeline_.Place({samples, Place(at, soonest, late), at.moment});
}

std::int64_t StreamSchedule::StartAtOnce(ClipTimeline::Samples samples, std::int64_t now_moment,
                                         std::int64_t soonest) {
  return timeline_.Place({samples, soonest, now_moment});
}

std::int64_t StreamSchedule::Plan(std::int64_t from, std::int64_t until,
                                  std::span<const Planned> starts, std::int64_t soonest,
                                  Late late) {
  const std::int64_t planned_before = planned_to_;
  planned_to_ = std::max(planned_to_, until);
  // A plan made at a click counts its moments from a clock read a little after the
  // click's timers were set: a start planned a little after `from` is this step's own.
  const std::int64_t after = from + kSameMoment;
  std::vector<ClipTimeline::Clip> planned;
  for (const Planned& start : starts) {
    if (start.at.moment <= after) continue;
    const bool due = start.at.due + lateness_ < soonest;
    if (const ClipTimeline::Clip* same =
            timeline_.Find(start.samples, start.at.moment, kSameMoment)) {
      planned.push_back(Confirmed(*same, start.at, soonest));
    } else if (due && (late == Late::Skip || start.at.moment <= planned_before)) {
      // Left out where a new stream joins the plan; and a start an earlier plan held
      // that is due and gone was heard: a step handled late after a stall plans again
      // what the sink has already played.
      continue;
    } else {
      planned.push_back({start.samples, Place(start.at, soonest, late), start.at.moment});
    }
  }
  return timeline_.ReplaceAfter(after, std::move(planned));
}

std::int64_t StreamSchedule::Rejoin(std::span<const Planned> starts, std::int64_t soonest) {
  lateness_ = 0;
  std::vector<ClipTimeline::Clip> placed;
  for (const Planned& start : starts) {
    if (start.at.due >= soonest) placed.push_back({start.samples, start.at.due, start.at.moment});
  }
  return timeline_.ReplaceFrom(soonest, std::move(placed));
}

void StreamSchedule::Corked(std::int64_t now) {
  const std::int64_t planned_to = std::min(planned_to_, now);
  Clear();
  planned_to_ = planned_to;
}

void StreamSchedule::Clear() {
  timeline_.Clear();
  lateness_ = 0;
  planned_to_ = 0;
}

}  // namespace quimbel
