#include "ui/qt_timer.h"

#include <algorithm>
#include <chrono>

namespace quimbel {

QtTimer::QtTimer(SteadyStepClock& clock, int interval_ms, std::function<void()> on_tick)
    : clock_(clock), on_tick_(std::move(on_tick)), schedule_(interval_ms) {
  wake_.setSingleShot(true);
  wake_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&wake_, &QTimer::timeout, [this] { Wake(); });
}

void QtTimer::SetEnabled(bool enabled) {
  if (schedule_.SetEnabled(enabled, clock_.Now())) Arm();
  if (!schedule_.Enabled()) wake_.stop();
}

void QtTimer::SetInterval(int milliseconds) {
  if (schedule_.SetInterval(milliseconds, clock_.Now())) Arm();
}

void QtTimer::Arm() {
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(schedule_.Due() - SteadyClock::now());
  wake_.start(std::max<int>(0, static_cast<int>(left.count())));
}

void QtTimer::Wake() {
  const SteadyClock::time_point now = SteadyClock::now();
  if (now < schedule_.Due()) {
    Arm();  // woken early: sleep on for the rest
    return;
  }
  const SteadyClock::time_point due = schedule_.TakeTick(now);
  Arm();
  clock_.RunTick(due, now, on_tick_);
}

}  // namespace quimbel
