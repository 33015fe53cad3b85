#include "ui/qt_timer.h"

#include <algorithm>

namespace quimbel {

QtTimer::QtTimer(int interval_ms, std::function<void()> on_tick)
    : on_tick_(std::move(on_tick)), interval_(interval_ms) {
  wake_.setSingleShot(true);
  wake_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&wake_, &QTimer::timeout, [this] { Wake(); });
}

void QtTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled_) {
    Arm(Clock::now() + std::chrono::milliseconds(interval_));
  } else {
    wake_.stop();
  }
}

void QtTimer::SetInterval(int milliseconds) {
  if (milliseconds == interval_) return;
  interval_ = milliseconds;
  if (enabled_) Arm(Clock::now() + std::chrono::milliseconds(interval_));
}

void QtTimer::Arm(Clock::time_point due) {
  due_ = due;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(due_ - Clock::now());
  wake_.start(std::max<int>(0, static_cast<int>(left.count())));
}

void QtTimer::Wake() {
  const Clock::time_point now = Clock::now();
  if (now < due_) {
    Arm(due_);  // woken early: sleep on for the rest
    return;
  }
  // Ticks stay on the grid of the start; those missed while the thread was busy
  // collapse into this one.
  const auto step = std::chrono::milliseconds(std::max(interval_, 1));
  Clock::time_point next = due_ + step;
  while (next <= now) next += step;
  Arm(next);
  on_tick_();
}

}  // namespace quimbel
