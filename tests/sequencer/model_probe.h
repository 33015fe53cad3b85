// What the sequence player does inside one handler, seen from outside: a WindowPort in
// front of the headless window that records key reads and blocking waits. The reads of
// the plan made after the handler (between asking whether it is on time and noting what
// was planned) look ahead and are not the step's own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sequencer/headless_window.h"
#include "sequencer/window_port.h"

namespace quimbel::testing {

struct KeyRead {
  std::int32_t position;
  std::int32_t length;  // of the key string at that moment
};

struct Observations {
  std::vector<KeyRead> key_reads;
  std::vector<int> waits;

  void Clear() {
    key_reads.clear();
    waits.clear();
  }
};

class ProbeWindow final : public WindowPort {
 public:
  ProbeWindow(HeadlessWindow& window, Observations& seen) : window_(window), seen_(seen) {}

  std::u32string KeyText() const override { return window_.KeyText(); }
  std::int32_t KeyTextLength() const override { return window_.KeyTextLength(); }
  char32_t KeyAt(std::int32_t position) const override {
    if (!planning_) seen_.key_reads.push_back({position, window_.KeyTextLength()});
    return window_.KeyAt(position);
  }
  void SetKeyText(std::u32string_view text) override { window_.SetKeyText(text); }
  void SetCaption(Caption control, std::string_view text) override {
    window_.SetCaption(control, text);
  }
  bool IsChecked(Choice control) const override { return window_.IsChecked(control); }
  Timer& Timer1() override { return window_.Timer1(); }
  Timer& Timer2() override { return window_.Timer2(); }
  SteadyClock::time_point Now() const override { return window_.Now(); }
  void BlockingWait(int milliseconds) override {
    seen_.waits.push_back(milliseconds);
    window_.BlockingWait(milliseconds);
  }
  bool OnTime() const override {
    planning_ = window_.OnTime();
    return planning_;
  }
  void Planned(SteadyClock::time_point until) override {
    planning_ = false;
    window_.Planned(until);
  }

 private:
  HeadlessWindow& window_;
  Observations& seen_;
  mutable bool planning_ = false;
};

}  // namespace quimbel::testing
