#include "sequencer/virtual_event_loop.h"

#include <algorithm>

namespace quimbel {

void VirtualEventLoop::Post(Millis at, std::function<void()> event) {
  events_.emplace(Slot{at, NextSequence()}, std::move(event));
}

void VirtualEventLoop::RunUntil(Millis end) {
  for (;;) {
    VirtualTimer* timer = EarliestTimer();
    const bool has_event = !events_.empty();
    if (!timer && !has_event) break;
    const bool timer_first = timer && (!has_event || timer->slot_ < events_.begin()->first);
    const Slot next = timer_first ? timer->slot_ : events_.begin()->first;
    if (next.first > end) break;
    now_ = std::max(now_, next.first);
    if (timer_first) {
      timer->Fire();
    } else {
      auto node = events_.extract(events_.begin());
      node.mapped()();
    }
  }
  now_ = std::max(now_, end);
}

void VirtualEventLoop::BlockingWait(Millis duration) { now_ += duration; }

void VirtualEventLoop::Unregister(VirtualTimer* timer) {
  timers_.erase(std::remove(timers_.begin(), timers_.end(), timer), timers_.end());
}

VirtualTimer* VirtualEventLoop::EarliestTimer() const {
  VirtualTimer* earliest = nullptr;
  for (VirtualTimer* timer : timers_) {
    if (timer->enabled_ && (!earliest || timer->slot_ < earliest->slot_)) earliest = timer;
  }
  return earliest;
}

VirtualTimer::VirtualTimer(VirtualEventLoop& loop, int interval_ms, std::function<void()> on_tick)
    : loop_(loop), interval_(interval_ms), on_tick_(std::move(on_tick)) {
  loop_.Register(this);
}

VirtualTimer::~VirtualTimer() { loop_.Unregister(this); }

void VirtualTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled_) Arm(loop_.Now() + interval_);
}

void VirtualTimer::SetInterval(int milliseconds) {
  if (milliseconds == interval_) return;
  interval_ = milliseconds;
  if (enabled_) Arm(loop_.Now() + interval_);
}

void VirtualTimer::Arm(Millis due) { slot_ = {due, loop_.NextSequence()}; }

void VirtualTimer::Fire() {
  // Ticks stay on the grid of the start; those missed while the loop was held up
  // collapse into this one.
  const Millis step = std::max(interval_, 1);
  Millis due = slot_.first + step;
  while (due <= loop_.Now()) due += step;
  Arm(due);
  on_tick_();
}

}  // namespace quimbel
