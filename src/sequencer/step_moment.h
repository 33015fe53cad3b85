// What "now" is for the step being handled, by the same rules on the simulated clock
// and on the real one. A tick counts from its due time however late it is handled, as
// long as the sound service already holds the steps up to it: lateness then never
// carries over to the keys after it. A tick late beyond what the service holds can only
// sound from the clock on, and the steps after it count from there. The blocking wait
// moves "now" by exactly its length, however long the thread really slept; anything
// else, a user's click or typing, counts from the clock when it is handled.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>

#include "sequencer/clip_player.h"

namespace quimbel {

class StepMoment {
 public:
  using Time = SteadyClock::time_point;

  // How late a step may be handled and still plan ahead: the steps it adds at the far
  // end of its plan then still lie well ahead of the clock.
  static constexpr std::chrono::milliseconds kPlanSlack{100};

  // "now" for the player, given the clock's reading.
  Time Now(Time clock) const { return in_tick_ ? current_ : clock; }

  // Whether the step being handled may plan the steps after it: it is on time, or the
  // plan the service holds still reaches well beyond the clock, so that what it adds
  // lies ahead. Steps handled late after a stall thus carry the plan on, and a repeat's
  // wait among them, which holds the thread once more, finds it covered.
  bool OnTime(Time clock) const {
    return clock - Now(clock) <= kPlanSlack || clock + kPlanSlack <= planned_until_;
  }

  // The sound service has been given every step due up to `until`.
  void Planned(Time until) { planned_until_ = std::max(planned_until_, until); }

  // Runs a tick's handler, the clock reading `clock`. "now" is never before the end of
  // the last wait or the tick before: what fell due during the wait follows it.
  void RunTick(Time due, Time clock, const std::function<void()>& handler) {
    const bool outer_in_tick = in_tick_;
    const Time outer = current_;
    const bool held = due <= planned_until_ || clock - due <= kPlanSlack;
    current_ = std::max(held ? due : clock, floor_);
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
  Time planned_until_{};
};

}  // namespace quimbel
