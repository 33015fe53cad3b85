// A single-threaded event loop on a simulated millisecond clock. It keeps the timer
// rules of timer.h exactly, so timing can be checked to the millisecond and rendered
// without waiting for it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "sequencer/timer.h"

namespace quimbel {

using Millis = std::int64_t;

class VirtualTimer;

class VirtualEventLoop {
 public:
  Millis Now() const { return now_; }

  // A user event (a click, typing) to be handled at the given time, or as soon after
  // it as the loop is free. Events due at the same moment run in the order posted.
  void Post(Millis at, std::function<void()> event);

  // Handles everything due up to and including `end`, then moves the clock to `end`.
  void RunUntil(Millis end);

  // Called from inside a handler: moves the clock on without handling anything, so
  // what falls due meanwhile is handled after the handler returns, each once, in order.
  void BlockingWait(Millis duration);

 private:
  friend class VirtualTimer;
  using Slot = std::pair<Millis, std::uint64_t>;  // due time, then order of scheduling

  std::uint64_t NextSequence() { return next_sequence_++; }
  void Register(VirtualTimer* timer) { timers_.push_back(timer); }
  void Unregister(VirtualTimer* timer);
  // The earliest pending timer, or nullptr.
  VirtualTimer* EarliestTimer() const;

  Millis now_ = 0;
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
  bool Enabled() const override { return enabled_; }
  void SetInterval(int milliseconds) override;
  int Interval() const override { return interval_; }

 private:
  friend class VirtualEventLoop;
  void Arm(Millis due);
  void Fire();

  VirtualEventLoop& loop_;
  int interval_;
  std::function<void()> on_tick_;
  bool enabled_ = false;
  VirtualEventLoop::Slot slot_{};
};

}  // namespace quimbel
