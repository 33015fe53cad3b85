// What "now" is for the step being handled, by the same rules on the simulated clock
// and on the real one. A tick counts from its due time however late it is handled, so
// lateness never carries over to the keys after it; the blocking wait moves "now" by
// exactly its length, however long the thread really slept; anything else, a user's
// click or typing, counts from the clock when it is handled.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>

#include "sequencer/clip_player.h"

namespace quimbel {

class StepMoment {
 public:
  using Time = SteadyClock::time_point;

  // "now" for the player, given the clock's reading.
  Time Now(Time clock) const { return in_tick_ ? current_ : clock; }

  // Runs a tick's handler with "now" at the tick's due time, but never before the end
  // of the last wait or the tick before: what fell due during the wait follows it.
  void RunTick(Time due, const std::function<void()>& handler) {
    const bool outer_in_tick = in_tick_;
    const Time outer = current_;
    current_ = std::max(due, floor_);
    floor_ = current_;
    in_tick_ = true;
    handler();
    in_tick_ = outer_in_tick;
    current_ = outer;
  }

  // The blocking wait that began when the clock read `clock` has ended.
  void Waited(Time clock, std::chrono::milliseconds duration) {
    floor_ = Now(clock) + duration;
    if (in_tick_) current_ = floor_;
  }

 private:
  bool in_tick_ = false;
  Time current_{};
  Time floor_{};
};

}  // namespace quimbel
