#include "sequencer/timer_schedule.h"

#include <algorithm>

namespace quimbel {

bool TimerSchedule::SetEnabled(bool enabled, Time now) {
  if (enabled == enabled_) return false;
  enabled_ = enabled;
  if (enabled_) due_ = now + std::chrono::milliseconds(interval_);
  return enabled_;
}

bool TimerSchedule::SetInterval(int milliseconds, Time now) {
  if (milliseconds == interval_) return false;
  interval_ = milliseconds;
  if (enabled_) due_ = now + std::chrono::milliseconds(interval_);
  return enabled_;
}

TimerSchedule::Time TimerSchedule::TakeTick(Time clock) {
  const Time taken = due_;
  // A zero interval would never leave the grid point it is on.
  const std::chrono::milliseconds step(std::max(interval_, 1));
  due_ += step;
  while (due_ <= clock) due_ += step;
  return taken;
}

}  // namespace quimbel
