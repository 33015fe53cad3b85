// Where the starts and plans the player hands over land in the playback stream. Each
// start is due at the position its moment maps to; a start that is already planned
// for that moment stays where it is, so the plan written ahead is confirmed, not
// rewritten, and one within a plan's reach that is no longer there has been heard or
// taken back: a thread that confirms its plan late never plays a key twice. A start
// that can no longer be placed at its due position (the sound thread or the whole
// program was held up longer than the plan written ahead) sounds whole at the soonest
// position, and every later start follows it by the same lateness: a key is late
// rather than cut or lost, and the steps after it keep their full length.
#pragma once

#include <cstdint>
#include <span>

#include "sounds/clip_timeline.h"

namespace quimbel {

class StreamSchedule {
 public:
  // A step's moment (µs of the steady clock) and the stream position it maps to.
  struct Timed {
    std::int64_t moment = 0;
    std::int64_t due = 0;
  };
  struct Planned {
    ClipTimeline::Samples samples;
    Timed at;
  };

  // What becomes of a start whose due position has passed.
  enum class Late {
    Follow,  // it sounds at the soonest position, and the later starts follow it
    Skip,    // a new stream joins the plan where it stands: planned starts are left out,
             // a single start sounds at the soonest position, and the grid stays
  };

  // How far apart two moments may be and still be the same step: a plan's moments are
  // worked out to the millisecond. A start confirmed at its exact moment moves there
  // while the sink has not reached it.
  static constexpr std::int64_t kSameMoment = 1000;

  // A start on its own, at its due position or at `soonest` when that is past. It cuts
  // off the clip before it; planned clips after it stay. Returns the first position
  // whose sound changed.
  std::int64_t Start(ClipTimeline::Samples samples, Timed at, std::int64_t soonest,
                     Late late = Late::Follow);
  // A key's own click: at `soonest`, whatever was planned.
  std::int64_t StartAtOnce(ClipTimeline::Samples samples, std::int64_t now_moment,
                           std::int64_t soonest);

  // The starts after the moment `from` and up to `until` replace whatever was planned
  // after `from`; one an earlier plan reached that is due and no longer placed was
  // heard, and plays nothing. Returns the first position whose sound changed.
  std::int64_t Plan(std::int64_t from, std::int64_t until, std::span<const Planned> starts,
                    std::int64_t soonest, Late late = Late::Follow);

  // The stream's mapping was taken anew (the server's first report after the stream
  // started said it is heard elsewhere): `starts` are the clips from `soonest` on, due
  // where their moments now map. They are placed there, with no lateness carried,
  // except those now due before `soonest`: as when a new stream joins the plan, they
  // are left out. What the server may have taken already stays as it is, and what was
  // planned stays planned. Returns the first position whose sound changed.
  std::int64_t Rejoin(std::span<const Planned> starts, std::int64_t soonest);

  const ClipTimeline& Timeline() const { return timeline_; }
  void ForgetBefore(std::int64_t position) { timeline_.ForgetBefore(position); }

  // A new run of sound: nothing placed, no lateness carried.
  void Clear();

  // The stream corked at the moment `now`: nothing placed sounds any more and no
  // lateness is carried, but a start planned before `now` and confirmed only now (the
  // thread that confirms it was held up past the cork) was heard or taken back: it
  // plays nothing.
  void Corked(std::int64_t now);

 private:
  // A planned clip as the start of the same step at `at` confirms it: moved to its
  // exact place, unless the sink may have reached either.
  ClipTimeline::Clip Confirmed(const ClipTimeline::Clip& planned, Timed at,
                               std::int64_t soonest) const;
  // Where a start that is not placed yet goes, taking on its lateness if it is late.
  std::int64_t Place(Timed at, std::int64_t soonest, Late late);

  ClipTimeline timeline_;
  std::int64_t lateness_ = 0;    // how far this run of sound lags its moments, in samples
  std::int64_t planned_to_ = 0;  // the moments up to here have been planned
};

}  // namespace quimbel
