// The steps to come, found by running the player ahead in simulated time from the
// state it is in, as if the user did nothing. The sound service writes them ahead on
// its own clock, so that a stall of the window's thread shorter than the plan moves,
// cuts or loses no key.
#pragma once

#include <chrono>
#include <vector>

#include "sequencer/clip_player.h"
#include "sequencer/window_port.h"

namespace quimbel {

struct SequencerState;

// Longer than a stall the sound should ride out (a second) plus the longest step, the
// 600 ms from the last key of a pass to the first of the next. The repeat's waits in
// it do not count: a stall that ends in one holds the thread for the whole wait after
// it, so the plan reaches that much further.
inline constexpr std::chrono::milliseconds kPlanAhead{1600};

struct StepPlan {
  std::vector<PlannedStart> starts;
  SteadyClock::time_point until;  // the steps up to here are planned
};

// The clips the player in `state`, behind `window`, starts after `from`, with their
// moments, for kPlanAhead of the thread's time beyond its blocking waits.
StepPlan PlanAhead(const SequencerState& state, WindowPort& window, SteadyClock::time_point from);

}  // namespace quimbel
