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

void VirtualEventLoop::BlockingWait(Millis duration) {
  moment_.Waited(AtMillis(now_), std::chrono::milliseconds(duration));
  now_ += duration;
}

void VirtualEventLoop::Unregister(VirtualTimer* timer) {
  timers_.erase(std::remove(timers_.begin(), timers_.end(), timer), timers_.end());
}

VirtualTimer* VirtualEventLoop::EarliestTimer() const {
  VirtualTimer* earliest = nullptr;
  for (VirtualTimer* timer : timers_) {
    if (timer->Enabled() && (!earliest || timer->slot_ < earliest->slot_)) earliest = timer;
  }
  return earliest;
}

VirtualTimer::VirtualTimer(VirtualEventLoop& loop, int interval_ms, std::function<void()> on_tick)
    : loop_(loop), schedule_(interval_ms), on_tick_(std::move(on_tick)) {
  loop_.Register(this);
}

VirtualTimer::~VirtualTimer() { loop_.Unregister(this); }

void VirtualTimer::SetEnabled(bool enabled) {
  if (schedule_.SetEnabled(enabled, AtMillis(loop_.Moment()))) Arm();
}

void VirtualTimer::SetInterval(int milliseconds) {
  if (schedule_.SetInterval(milliseconds, AtMillis(loop_.Moment()))) Arm();
}

void VirtualTimer::Resume(Millis due) {
  schedule_.Resume(AtMillis(due));
  Arm();
}

void VirtualTimer::Arm() { slot_ = {MillisOf(schedule_.Due()), loop_.NextSequence()}; }

void VirtualTimer::Fire() {
  const SteadyClock::time_point due = schedule_.TakeTick(AtMillis(loop_.Now()));
  Arm();
  loop_.moment_.RunTick(due, AtMillis(loop_.Now()), on_tick_);
}

}  // namespace quimbel
