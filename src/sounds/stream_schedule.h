// Where the starts and plans the player hands over land in the playback stream. Each
// start is due at the position its moment maps to; a start that is already planned
// there stays as it is, so the plan written ahead is confirmed, not rewritten. A start
// that can no longer be placed at its due position (the sound thread or the whole
// program was held up longer than the plan written ahead) sounds whole at the soonest
// position, and every later start follows it by the same lateness: a key is late
// rather than cut or lost, and the steps after it keep their full length.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "sounds/clip_timeline.h"

namespace quimbel {

class StreamSchedule {
 public:
  struct Planned {
    ClipTimeline::Samples samples;
    std::int64_t due = 0;  // the stream position its moment maps to
  };

  // What becomes of a start whose due position has passed.
  enum class Late {
    Follow,  // it sounds at the soonest position, and the later starts follow it
    Skip,    // a new stream joins the plan where it stands: planned starts are left out,
             // a single start sounds at the soonest position, and the grid stays
  };

  // How far a start may lie from a planned one and still be the same: a plan's moments
  // are worked out to the millisecond.
  static constexpr std::int64_t kSameStart = 8;

  // A start on its own: at `due`, or at `soonest` when due is past or not given (a
  // key's own click wants its tone at once). It cuts off the clip before it; planned
  // clips after it stay. Returns the first position whose sound changed.
  std::int64_t Start(ClipTimeline::Samples samples, std::optional<std::int64_t> due,
                     std::int64_t soonest, Late late = Late::Follow);

  // The starts after `from` replace whatever was planned after it. Returns the first
  // position whose sound changed.
  std::int64_t Plan(std::int64_t from, std::span<const Planned> starts, std::int64_t soonest,
                    Late late = Late::Follow);

  const ClipTimeline& Timeline() const { return timeline_; }
  void ForgetBefore(std::int64_t position) { timeline_.ForgetBefore(position); }

  // A new run of sound: nothing placed, no lateness carried.
  void Clear();

 private:
  ClipTimeline timeline_;
  std::int64_t lateness_ = 0;  // how far this run of sound lags its moments
};

}  // namespace quimbel
