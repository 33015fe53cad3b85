// The timer rules of timer.h as arithmetic on time points, kept once for every Timer,
// on the simulated clock and on the real one alike.
#pragma once

#include "sequencer/clip_player.h"

namespace quimbel {

class TimerSchedule {
 public:
  using Time = SteadyClock::time_point;

  explicit TimerSchedule(int interval_ms) : interval_(interval_ms) {}

  bool Enabled() const { return enabled_; }
  int Interval() const { return interval_; }
  // When the next tick falls due; meaningful only while enabled.
  Time Due() const { return due_; }

  // `now` is the moment of the step making the change. Each returns true when the next
  // tick was set anew from it.
  bool SetEnabled(bool enabled, Time now);
  bool SetInterval(int milliseconds, Time now);
  // Enabled, with its next tick due at `due`: the state of another timer taken over.
  void Resume(Time due) {
    enabled_ = true;
    due_ = due;
  }

  // Takes the tick that fell due at or before `clock` and returns its due time. The
  // next one stays on the grid of the start, after `clock`: ticks missed while the
  // thread was held up collapse into this one.
  Time TakeTick(Time clock);

 private:
  int interval_;
  bool enabled_ = false;
  Time due_{};
};

}  // namespace quimbel
