// A reference model of the sequence player, written from its state table and the timer
// rules alone: it predicts the player's state after every event and the time at which
// each tick must be handled, so a random run can be checked step by step.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "sequencer/virtual_event_loop.h"

namespace quimbel::testing {

enum class ModelPhase { Idle, Tone, Gap, Overlap };

// What one Timer2 tick is expected to do besides changing the state.
struct ModelStep {
  std::int32_t position = 0;  // the key step taken, 0 for none
  char32_t character = 0;
  std::string clip;  // empty when the character has no sound
  bool waits = false;
};

// The clip a character sounds from one tone set, or "" for a character without one.
std::string ExpectedClip(char32_t character, bool long_tones);

class ModelPlayer {
 public:
  static constexpr int kFormIntervalMs = 75;
  static constexpr Millis kRepeatWaitMs = 500;

  void SetText(std::u32string text) { text_ = std::move(text); }
  void SetLongTones(bool long_tones) { long_tones_ = long_tones; }
  void SetRepeat(bool repeat) { repeat_ = repeat; }

  void Ok(Millis now);
  void Button18();
  // Each returns false if the timer could not have ticked in this phase.
  bool Timer1Tick(Millis now);
  std::optional<ModelStep> Timer2Tick(Millis now);

  ModelPhase Phase() const { return phase_; }
  bool Playing() const { return phase_ != ModelPhase::Idle; }
  bool Timer1On() const { return phase_ == ModelPhase::Tone || phase_ == ModelPhase::Overlap; }
  bool Timer2On() const { return phase_ == ModelPhase::Gap || phase_ == ModelPhase::Overlap; }
  // When a running timer's tick is to be handled: when it falls due, or at the end of
  // the blocking wait that held it up.
  Millis Timer1TickAt() const { return std::max(timer1_due_, wait_end_); }
  Millis Timer2TickAt() const { return std::max(timer2_due_, wait_end_); }
  int Interval() const { return interval_; }

  const std::u32string& Text() const { return text_; }
  std::int32_t KeyCount() const { return static_cast<std::int32_t>(text_.size()); }
  std::int32_t KeyIndex() const { return key_index_; }
  bool LongTones() const { return long_tones_; }
  const std::string& Button18Caption() const { return button18_; }
  const std::string& Label1() const { return label1_; }

 private:
  std::u32string text_;
  bool long_tones_ = true;
  bool repeat_ = false;
  ModelPhase phase_ = ModelPhase::Idle;
  std::int32_t key_index_ = 0;
  // Both timers always hold the same interval: only a key step sets them, both alike.
  int interval_ = kFormIntervalMs;
  Millis timer1_due_ = 0;
  Millis timer2_due_ = 0;
  Millis wait_end_ = 0;
  std::string button18_ = "Borra";
  std::string label1_ = "0";
};

}  // namespace quimbel::testing
