// The step moments of step_moment.h on the real steady clock, for the thread that runs
// the window: its timers hand their ticks through here, and the blocking wait really
// sleeps.
#pragma once

#include <functional>

#include "sequencer/step_moment.h"

namespace quimbel {

class SteadyStepClock {
 public:
  SteadyClock::time_point Now() const { return moment_.Now(SteadyClock::now()); }
  bool OnTime() const { return moment_.OnTime(SteadyClock::now()); }
  void Planned(SteadyClock::time_point until) { moment_.Planned(until); }
  void RunTick(SteadyClock::time_point due, SteadyClock::time_point clock,
               const std::function<void()>& handler) {
    moment_.RunTick(due, clock, handler);
  }
  // Holds up the thread: nothing is handled meanwhile.
  void BlockingWait(int milliseconds);

 private:
  StepMoment moment_;
};

}  // namespace quimbel
