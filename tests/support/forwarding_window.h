// A WindowPort in front of another that hands every call on: a test overrides only
// what it watches or changes.
#pragma once

#include "sequencer/window_port.h"

namespace quimbel::testing {

// Calls the wrapped window makes on itself don't come back through here, so an override sees only
// the calls made through this object.
class ForwardingWindow : public WindowPort {
 public:
  explicit ForwardingWindow(WindowPort& window) : window_(window) {}

  const std::u32string& KeyText() const override { return window_.KeyText(); }
  std::int32_t KeyTextLength() const override { return window_.KeyTextLength(); }
  char32_t KeyAt(std::int32_t position) const override { return window_.KeyAt(position); }
  void SetKeyText(std::u32string_view text) override { window_.SetKeyText(text); }
  void SetCaption(Caption control, std::string_view text) override {
    window_.SetCaption(control, text);
  }
  bool IsChecked(Choice control) const override { return window_.IsChecked(control); }
  // Hands out the wrapped window's own timer, so what a caller then does with it passes no
  // override here; to watch it, a test has to return another Timer.
  Timer& Timer1() override { return window_.Timer1(); }
  Timer& Timer2() override { return window_.Timer2(); }
  SteadyClock::time_point Now() const override { return window_.Now(); }
  void BlockingWait(int milliseconds) override { window_.BlockingWait(milliseconds); }
  bool OnTime() const override { return window_.OnTime(); }
  void Planned(SteadyClock::time_point until) override { window_.Planned(until); }

 private:
  // Not owned: the window passed in must outlive this object.
  WindowPort& window_;
};

}  // namespace quimbel::testing
