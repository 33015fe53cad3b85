// Plays the key string one key after the other, paced by two timers that take turns,
// and repeats it after a 500 ms pause when asked to. It owns no thread and no loop:
// the window calls its handlers, and it reaches the window only through WindowPort.
#pragma once

#include <cstdint>

#include "sequencer/clip_player.h"
#include "sequencer/window_port.h"

namespace quimbel {

struct SequencerState {
  std::int32_t KeyIndex = 0;  // 1-based position of the key started last, 0 for none
  std::int32_t KeyCount = 0;  // length of the key string, kept by Edit1Change
  bool Playing = false;
};

class SequencePlayer {
 public:
  static constexpr int kRepeatPauseMs = 500;

  SequencePlayer(WindowPort& window, ClipPlayer& sound) : window_(window), sound_(sound) {}

  void Button17Click();  // " OK "
  void Button18Click();  // "Borra" / "Stop" / "Reset"
  void Timer1Timer();
  void Timer2Timer();
  void Edit1Change();

  const SequencerState& State() const { return state_; }

 private:
  void PlayCurrentTone();
  void Stop();

  WindowPort& window_;
  ClipPlayer& sound_;
  SequencerState state_;
};

}  // namespace quimbel
