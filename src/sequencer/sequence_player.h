// Plays the key string one key after the other, paced by two timers that take turns,
// and repeats it after a 500 ms pause when asked to. It owns no thread and no loop:
// the window calls its handlers, and it reaches the window only through WindowPort.
// After each handler it hands the sound service the steps to come (step_planner.h).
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

  SequencePlayer(WindowPort& window, ClipPlayer& sound, const SequencerState& state = {})
      : window_(window), sound_(sound), state_(state) {}

  void Button17Click();  // " OK "
  void Button18Click();  // "Borra" / "Stop" / "Reset"
  void Timer1Timer();
  void Timer2Timer();
  void Edit1Change();
  // The repeat box or the tone length changed: the steps to come change with it.
  void ChoiceChanged();

  const SequencerState& State() const { return state_; }

 private:
  // Plans once, when the outermost handler returns: a handler that writes the text
  // runs Edit1Change inside it.
  class PlanAfter {
   public:
    explicit PlanAfter(SequencePlayer& player) : player_(player) { ++player_.depth_; }
    ~PlanAfter() {
      if (--player_.depth_ == 0) player_.Replan();
    }
    PlanAfter(const PlanAfter&) = delete;
    PlanAfter& operator=(const PlanAfter&) = delete;

   private:
    SequencePlayer& player_;
  };

  void PlayCurrentTone();
  void Stop();
  void Replan();

  WindowPort& window_;
  ClipPlayer& sound_;
  SequencerState state_;
  int depth_ = 0;
};

}  // namespace quimbel
