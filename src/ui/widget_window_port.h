// The sequence player's view of the main window's widgets. The key string is kept as
// code points beside the edit box, so that a step reads one character in constant time
// however long the text is. After a change it is decoded anew a slice at a time while
// the window is idle, and the rest at once if read before: a paste of megabytes holds
// the window for neither the decoding nor the first " OK ".
#pragma once

#include <QString>
#include <QTimer>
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

  const std::u32string& KeyText() const override { return CodePoints(); }
  std::int32_t KeyTextLength() const override { return length_; }
  char32_t KeyAt(std::int32_t position) const override { return CodePoints()[position - 1]; }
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
  void TextChanged(const QString& text);
  // Decodes the next `units` of the box's text; all of it by default.
  void Decode(qsizetype units = -1) const;
  const std::u32string& CodePoints() const;

  std::int32_t length_ = 0;
  QString source_;                 // the text being decoded, shared with the box
  mutable qsizetype decoded_ = 0;  // the units of source_ decoded into key_text_
  mutable std::u32string key_text_;
  mutable QTimer decoder_;
};

}  // namespace quimbel
