#pragma once

#include "sequencer/clip_player.h"

namespace quimbel {

// A timer as the sequence player relies on it. Every implementation keeps these rules:
//  1. While enabled it ticks each time its interval has passed since it was started.
//  2. Enabling a disabled timer starts a full interval now; enabling an enabled one
//     changes nothing, its running interval goes on.
//  3. A new interval on an enabled timer starts a full new interval now; on a disabled
//     one it is only stored; setting the interval it already has changes nothing.
//  4. A disabled timer does not tick. A tick that fell due while the thread was busy is
//     delivered once, as soon as the thread is free; missed ticks do not pile up.
//  5. Ticks come late, never early.
// Ticks are delivered on the thread that owns the timer, one handler at a time. "now" is
// the moment of the step making the change (step_moment.h): inside a tick handler, the
// tick's due time, so a timer started there keeps to the grid even when woken late.
class Timer {
 public:
  virtual ~Timer() = default;

  virtual void SetEnabled(bool enabled) = 0;
  virtual bool Enabled() const = 0;
  virtual void SetInterval(int milliseconds) = 0;
  virtual int Interval() const = 0;
  // When the next tick falls due; meaningful only while enabled.
  virtual SteadyClock::time_point Due() const = 0;
};

}  // namespace quimbel
