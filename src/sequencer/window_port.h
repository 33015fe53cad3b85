#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sequencer/clip_player.h"
#include "sequencer/timer.h"

namespace quimbel {

// Both timers hold this interval when the window is built, until a step sets theirs.
inline constexpr int kFormTimerIntervalMs = 75;

// The captions the sequence player writes.
enum class Caption {
  Label1,    // position of the key being played
  Label3,    // length of the key string
  Button18,  // "Borra", "Stop" or "Reset"
};

// The choices the sequence player reads.
enum class Choice {
  CheckBox2,     // repeat
  RadioButton1,  // "50 ms"
  RadioButton2,  // "100 ms"
};

// What the sequence player sees of the window. The key string is the edit box's text,
// counted in code points.
class WindowPort {
 public:
  virtual ~WindowPort() = default;

  virtual const std::u32string& KeyText() const = 0;
  virtual std::int32_t KeyTextLength() const = 0;
  // The character at a 1-based position, 1 <= position <= KeyTextLength().
  virtual char32_t KeyAt(std::int32_t position) const = 0;
  // Setting a different text raises the change event before this returns; setting
  // the text the box already holds raises none.
  virtual void SetKeyText(std::u32string_view text) = 0;

  // Setting the caption a control already shows changes nothing.
  virtual void SetCaption(Caption control, std::string_view text) = 0;
  virtual bool IsChecked(Choice control) const = 0;

  virtual Timer& Timer1() = 0;
  virtual Timer& Timer2() = 0;

  // When the step being handled happened: in a timer tick its due time, however late
  // the thread woke; otherwise the time of the user's event.
  virtual SteadyClock::time_point Now() const = 0;
  // Holds up the thread that runs the window: nothing is handled meanwhile. Now() moves
  // on by exactly this much, however long the thread really slept.
  virtual void BlockingWait(int milliseconds) = 0;

  // Whether the step being handled came soon enough after its moment to plan the steps
  // after it; a step handled late leaves the plan it was part of as it stands.
  virtual bool OnTime() const = 0;
  // The sound service has been given every step due up to `until`: a tick due by then
  // keeps its due time as its moment, however late it is handled.
  virtual void Planned(SteadyClock::time_point until) = 0;
};

}  // namespace quimbel
