// The window as the sequence player sees it, without a toolkit: the key string, three
// captions, three choices and two timers on a virtual clock. Used to simulate the
// player in tests and to render what it would sound.
#pragma once

#include <functional>
#include <string>

#include "sequencer/virtual_event_loop.h"
#include "sequencer/window_port.h"

namespace quimbel {

class HeadlessWindow final : public WindowPort {
 public:
  struct Handlers {
    std::function<void()> edit1_change;
    std::function<void()> timer1_timer;
    std::function<void()> timer2_timer;
  };

  HeadlessWindow(VirtualEventLoop& loop, Handlers handlers);

  const std::u32string& KeyText() const override { return text_; }
  std::int32_t KeyTextLength() const override;
  char32_t KeyAt(std::int32_t position) const override;
  void SetKeyText(std::u32string_view text) override;
  void SetCaption(Caption control, std::string_view text) override;
  bool IsChecked(Choice control) const override;
  Timer& Timer1() override { return timer1_; }
  Timer& Timer2() override { return timer2_; }
  SteadyClock::time_point Now() const override { return AtMillis(loop_.Moment()); }
  void BlockingWait(int milliseconds) override { loop_.BlockingWait(milliseconds); }
  bool OnTime() const override { return loop_.OnTime(); }
  void Planned(SteadyClock::time_point until) override { loop_.Planned(until); }

  void SetRepeat(bool ticked) { repeat_ = ticked; }
  // Checks "100 ms" (Long) or "50 ms" (Short); the other radio button clears.
  void ChooseToneSet(bool long_tones) { long_tones_ = long_tones; }

 private:
  friend class HeadlessWindowTestAccess;

  VirtualEventLoop& loop_;
  std::function<void()> edit1_change_;
  std::u32string text_;
  std::string label1_ = "0";
  std::string label3_ = "0";
  std::string button18_ = "Borra";
  bool repeat_ = false;
  bool long_tones_ = true;
  VirtualTimer timer1_;
  VirtualTimer timer2_;
};

}  // namespace quimbel
