// The sequence player's view of the main window's widgets. The key string is kept as
// code points beside the edit box, refreshed on every change, so that a step reads
// one character in constant time however long the text is.
#pragma once

#include <string>

#include "sequencer/steady_step_clock.h"
#include "sequencer/window_port.h"

class QAbstractButton;
class QLabel;

namespace quimbel {

class KeyStringEdit;

class WidgetWindowPort final : public WindowPort {
 public:
  struct Widgets {
    KeyStringEdit* edit1;
    QLabel* label1;
    QLabel* label3;
    QAbstractButton* button18;
    QAbstractButton* check_box2;
    QAbstractButton* radio_button1;
    QAbstractButton* radio_button2;
  };

  // Connects to the edit box's change signal: create the port before anything else
  // that handles that signal, so the others find the new text here already. The
  // timers should count on the same clock.
  WidgetWindowPort(const Widgets& widgets, Timer& timer1, Timer& timer2, SteadyStepClock& clock);

  const std::u32string& KeyText() const override { return key_text_; }
  std::int32_t KeyTextLength() const override;
  char32_t KeyAt(std::int32_t position) const override { return key_text_[position - 1]; }
  void SetKeyText(std::u32string_view text) override;
  void SetCaption(Caption control, std::string_view text) override;
  bool IsChecked(Choice control) const override;
  Timer& Timer1() override { return timer1_; }
  Timer& Timer2() override { return timer2_; }
  SteadyClock::time_point Now() const override { return clock_.Now(); }
  void BlockingWait(int milliseconds) override { clock_.BlockingWait(milliseconds); }
  bool OnTime() const override { return clock_.OnTime(); }
  void Planned(SteadyClock::time_point until) override { clock_.Planned(until); }

 private:
  Widgets widgets_;
  Timer& timer1_;
  Timer& timer2_;
  SteadyStepClock& clock_;
  std::u32string key_text_;
};

}  // namespace quimbel
