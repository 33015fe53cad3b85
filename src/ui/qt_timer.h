// The timer rules of sequencer/timer.h on a QTimer. QTimer::start and setInterval
// restart a running timer and a Qt timer may fire a little early, so this adapter
// keeps the schedule itself and only uses QTimer to be woken up.
#pragma once

#include <QTimer>
#include <functional>

#include "sequencer/steady_step_clock.h"
#include "sequencer/timer.h"
#include "sequencer/timer_schedule.h"

namespace quimbel {

class QtTimer final : public Timer {
 public:
  // Counts its ticks from `clock`'s "now", and runs its handler through it.
  QtTimer(SteadyStepClock& clock, int interval_ms, std::function<void()> on_tick);

  void SetEnabled(bool enabled) override;
  bool Enabled() const override { return schedule_.Enabled(); }
  void SetInterval(int milliseconds) override;
  int Interval() const override { return schedule_.Interval(); }
  SteadyClock::time_point Due() const override { return schedule_.Due(); }

 private:
  void Arm();
  void Wake();

  SteadyStepClock& clock_;
  QTimer wake_;
  std::function<void()> on_tick_;
  TimerSchedule schedule_;
};

}  // namespace quimbel
