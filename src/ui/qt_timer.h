// The timer rules of sequencer/timer.h on a QTimer. QTimer::start and setInterval
// restart a running timer and a Qt timer may fire a little early, so this adapter
// keeps the schedule itself and only uses QTimer to be woken up.
#pragma once

#include <QTimer>
#include <chrono>
#include <functional>

#include "sequencer/timer.h"

namespace quimbel {

class QtTimer final : public Timer {
 public:
  QtTimer(int interval_ms, std::function<void()> on_tick);

  void SetEnabled(bool enabled) override;
  bool Enabled() const override { return enabled_; }
  void SetInterval(int milliseconds) override;
  int Interval() const override { return interval_; }

 private:
  using Clock = std::chrono::steady_clock;

  void Arm(Clock::time_point due);
  void Wake();

  QTimer wake_;
  std::function<void()> on_tick_;
  int interval_;
  bool enabled_ = false;
  Clock::time_point due_;
};

}  // namespace quimbel
