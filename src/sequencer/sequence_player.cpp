#include "sequencer/sequence_player.h"

#include <algorithm>
#include <string>

#include "sequencer/start_tone.h"
#include "sequencer/step_planner.h"

namespace quimbel {

namespace {

// Only a to z change: other letters, é included, are not keys either way.
bool IsAsciiLower(char32_t c) { return c >= U'a' && c <= U'z'; }

std::u32string AsciiUpper(std::u32string text) {
  for (char32_t& c : text) {
    if (IsAsciiLower(c)) c = c - U'a' + U'A';
  }
  return text;
}

}  // namespace

void SequencePlayer::Button17Click() {
  const PlanAfter plan(*this);
  // Looked through in place: a copy of a long key string costs more than the look.
  const std::u32string& text = window_.KeyText();
  if (std::any_of(text.begin(), text.end(), IsAsciiLower)) window_.SetKeyText(AsciiUpper(text));
  state_.Playing = true;
  state_.KeyIndex = 0;
  window_.Timer1().SetEnabled(true);
  window_.SetCaption(Caption::Button18, "Stop");
}

void SequencePlayer::Button18Click() {
  const PlanAfter plan(*this);
  if (!state_.Playing) {
    window_.SetKeyText(U"");
  } else {
    Stop();
  }
}

void SequencePlayer::Timer1Timer() {
  const PlanAfter plan(*this);
  window_.Timer1().SetEnabled(false);
  window_.Timer2().SetEnabled(true);
}

void SequencePlayer::Timer2Timer() {
  const PlanAfter plan(*this);
  window_.Timer2().SetEnabled(false);
  if (state_.KeyIndex < state_.KeyCount) {
    window_.Timer1().SetEnabled(true);
    ++state_.KeyIndex;
    PlayCurrentTone();
  }
  // The pass ends, or restarts, in the tick that started its last key, while that
  // key's clip is still sounding.
  if (state_.KeyIndex >= state_.KeyCount && !window_.IsChecked(Choice::CheckBox2)) {
    Stop();
  } else if (state_.KeyIndex >= state_.KeyCount && window_.IsChecked(Choice::CheckBox2)) {
    window_.BlockingWait(kRepeatPauseMs);
    state_.KeyIndex = 0;
    window_.Timer1().SetEnabled(true);
  }
}

void SequencePlayer::Edit1Change() {
  const PlanAfter plan(*this);
  state_.KeyCount = window_.KeyTextLength();
  window_.SetCaption(Caption::Label3, std::to_string(state_.KeyCount));
}

void SequencePlayer::ChoiceChanged() { const PlanAfter plan(*this); }

void SequencePlayer::Replan() {
  // A step handled late beyond the plan the service holds belongs to it; what it would
  // add now could no longer sound on time.
  if (!window_.OnTime() || !sound_.WritesAhead()) return;
  const SteadyClock::time_point from = window_.Now();
  const StepPlan plan = PlanAhead(state_, window_, from);
  sound_.Plan(from, plan.until, plan.starts);
  window_.Planned(plan.until);
}

void SequencePlayer::PlayCurrentTone() {
  window_.SetCaption(Caption::Label1, std::to_string(state_.KeyIndex));
  const char32_t key = window_.KeyAt(state_.KeyIndex);
  // Intervals first, and even for a character that is no key: a silent step still
  // takes its full time. Not an else: each choice is asked on its own, so a step with
  // neither checked sounds nothing and keeps its intervals rather than taking the short set.
  if (window_.IsChecked(Choice::RadioButton2)) {
    window_.Timer1().SetInterval(100);
    window_.Timer2().SetInterval(100);
    StartTone(sound_, key, ToneSet::Long, window_.Now());
  }
  if (window_.IsChecked(Choice::RadioButton1)) {
    window_.Timer1().SetInterval(50);
    window_.Timer2().SetInterval(50);
    StartTone(sound_, key, ToneSet::Short, window_.Now());
  }
}

void SequencePlayer::Stop() {
  window_.Timer1().SetEnabled(false);
  window_.Timer2().SetEnabled(false);
  state_.Playing = false;
  window_.SetCaption(Caption::Button18, "Reset");
  window_.SetCaption(Caption::Label1, "0");
}

}  // namespace quimbel
