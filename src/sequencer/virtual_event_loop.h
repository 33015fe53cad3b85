// A single-threaded event loop on a simulated millisecond clock. It keeps the timer
// rules of timer.h and the step moments of step_moment.h exactly, so timing can be
// checked to the millisecond and rendered without waiting for it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "sequencer/step_moment.h"
#include "sequencer/timer.h"
#include "sequencer/timer_schedule.h"

namespace quimbel {

using Millis = std::int64_t;

// The simulated clock's milliseconds as points of the steady clock, counted from its
// epoch, and back.
inline SteadyClock::time_point AtMillis(Millis ms) {
  return SteadyClock::time_point(std::chrono::milliseconds(ms));
}
inline Millis MillisOf(SteadyClock::time_point moment) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(moment.time_since_epoch()).count();
}

class VirtualTimer;

class VirtualEventLoop {
 public:
  // How far the thread has got.
  Millis Now() const { return now_; }
  // "now" for the step being handled: the same as Now(), except in a tick handled late
  // after a busy spell, which still counts from its due time.
  Millis Moment() const { return MillisOf(moment_.Now(AtMillis(now_))); }

  // A user event (a click, typing) to be handled at the given time, or as soon after
  // it as the loop is free. Events due at the same moment run in the order posted.
  void Post(Millis at, std::function<void()> event);

  // Handles everything due up to and including `end`, then moves the clock to `end`.
  void RunUntil(Millis end);

  bool OnTime() const { return moment_.OnTime(AtMillis(now_)); }
  void Planned(SteadyClock::time_point until) { moment_.Planned(until); }

  // Called from inside a handler: the player's own wait. Moves the clock and "now" on
  // without handling anything, so what falls due meanwhile is handled after the
  // handler returns, each once, in order.
  void BlockingWait(Millis duration);

 private:
  friend class VirtualTimer;
  friend class VirtualEventLoopTestAccess;
  using Slot = std::pair<Millis, std::uint64_t>;  // due time, then order of scheduling

  std::uint64_t NextSequence() { return next_sequence_++; }
  void Register(VirtualTimer* timer) { timers_.push_back(timer); }
  void Unregister(VirtualTimer* timer);
  // The earliest pending timer, or nullptr.
  VirtualTimer* EarliestTimer() const;

  Millis now_ = 0;
  StepMoment moment_;
  std::uint64_t next_sequence_ = 0;
  std::map<Slot, std::function<void()>> events_;
  std::vector<VirtualTimer*> timers_;
};

class VirtualTimer final : public Timer {
 public:
  VirtualTimer(VirtualEventLoop& loop, int interval_ms, std::function<void()> on_tick);
  ~VirtualTimer() override;
  VirtualTimer(const VirtualTimer&) = delete;
  VirtualTimer& operator=(const VirtualTimer&) = delete;

  void SetEnabled(bool enabled) override;
  bool Enabled() const override { return schedule_.Enabled(); }
  void SetInterval(int milliseconds) override;
  int Interval() const override { return schedule_.Interval(); }
  SteadyClock::time_point Due() const override { return schedule_.Due(); }
  // Enabled, its next tick due at `due`: another timer's state taken over.
  void Resume(Millis due);

 private:
  friend class VirtualEventLoop;
  void Arm();
  void Fire();

  VirtualEventLoop& loop_;
  TimerSchedule schedule_;
  std::function<void()> on_tick_;
  VirtualEventLoop::Slot slot_{};
};

}  // namespace quimbel
