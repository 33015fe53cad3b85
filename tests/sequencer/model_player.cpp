/*
 * Predicts the player's behaviour as a small state machine driven by the caller, who passes in the
 * time of each event. Ok starts Timer1, its tick starts Timer2, and Timer2's tick takes a key step
 * and hands back to Timer1. The phase alone says which timers run, so due times left over from a
 * stopped timer have no effect.
 */
#include "model_player.h"

#include <string_view>

namespace quimbel::testing {

// Captions are assigned from std::string literals: assigning a C string makes GCC 12
// report a false -Wrestrict at -O3.
using namespace std::string_literals;

std::string ExpectedClip(char32_t character, bool long_tones) {
  // The keys in the order of the hexadecimal digit their clips end in.
  constexpr std::u32string_view kKeys = U"0123456789ABCD*#";
  const std::size_t digit = kKeys.find(character);
  if (digit == std::u32string_view::npos) return "";
  // For example, * is at index 14 and gives "se" or "kse".
  return std::string(long_tones ? "s" : "ks") + "0123456789abcdef"[digit];
}

void ModelPlayer::Ok(Millis now) {
  for (char32_t& c : text_) {
    if (c >= U'a' && c <= U'z') c -= U'a' - U'A';
  }
  key_index_ = 0;
  button18_ = "Stop"s;
  switch (phase_) {
    case ModelPhase::Idle:
      timer1_due_ = now + interval_;
      phase_ = ModelPhase::Tone;
      break;
    // Timer2 is still running here, so both timers now run, and Timer2's tick may come first.
    case ModelPhase::Gap:
      timer1_due_ = now + interval_;
      phase_ = ModelPhase::Overlap;
      break;
    case ModelPhase::Tone:
    case ModelPhase::Overlap:
      break;  // Timer1's running interval goes on
  }
}

void ModelPlayer::Button18() {
  if (phase_ == ModelPhase::Idle) {
    text_.clear();
    return;
  }
  phase_ = ModelPhase::Idle;
  button18_ = "Reset"s;
  label1_ = "0"s;
}

bool ModelPlayer::Timer1Tick(Millis now) {
  switch (phase_) {
    case ModelPhase::Tone:
      timer2_due_ = now + interval_;
      phase_ = ModelPhase::Gap;
      return true;
    case ModelPhase::Overlap:
      phase_ = ModelPhase::Gap;  // Timer2's running interval goes on
      return true;
    case ModelPhase::Idle:
    case ModelPhase::Gap:
      break;
  }
  return false;
}

std::optional<ModelStep> ModelPlayer::Timer2Tick(Millis now) {
  if (!Timer2On()) return std::nullopt;
  bool timer1_running = phase_ == ModelPhase::Overlap;
  ModelStep step;
  if (key_index_ < KeyCount()) {
    // In the overlap Timer1 keeps the due time that Ok gave it.
    if (!timer1_running) timer1_due_ = now + interval_;
    timer1_running = true;
    ++key_index_;
    step.position = key_index_;
    step.character = text_[static_cast<std::size_t>(key_index_ - 1)];
    step.clip = ExpectedClip(step.character, long_tones_);
    label1_ = std::to_string(key_index_);
    const int tone_ms = long_tones_ ? 100 : 50;
    if (tone_ms != interval_) {
      interval_ = tone_ms;
      // A new interval restarts Timer1 even in the overlap. For a first long key at 150, the due
      // time moves from 225 to 250.
      timer1_due_ = now + tone_ms;
    }
  }
  // The last key's own tick ends the pass, so the returned step still carries that key.
  if (key_index_ >= KeyCount()) {
    if (!repeat_) {
      phase_ = ModelPhase::Idle;
      button18_ = "Reset"s;
      label1_ = "0"s;
      return step;
    }
    step.waits = true;
    wait_end_ = now + kRepeatWaitMs;
    key_index_ = 0;
    // Applies only when no key was taken, as with an empty text. After a key at 1000 with long
    // tones, Timer1 stays due at 1100 but is handled at 1500, when the wait ends.
    if (!timer1_running) timer1_due_ = wait_end_ + interval_;
  }
  phase_ = ModelPhase::Tone;
  return step;
}

}  // namespace quimbel::testing
