#include "sequencer/headless_window.h"

#include <stdexcept>

namespace quimbel {

HeadlessWindow::HeadlessWindow(VirtualEventLoop& loop, Handlers handlers)
    : loop_(loop),
      edit1_change_(std::move(handlers.edit1_change)),
      timer1_(loop, kFormTimerIntervalMs, std::move(handlers.timer1_timer)),
      timer2_(loop, kFormTimerIntervalMs, std::move(handlers.timer2_timer)) {}

std::int32_t HeadlessWindow::KeyTextLength() const {
  return static_cast<std::int32_t>(text_.size());
}

char32_t HeadlessWindow::KeyAt(std::int32_t position) const {
  if (position < 1 || position > KeyTextLength()) {
    throw std::out_of_range("key position outside the key string");
  }
  return text_[static_cast<std::size_t>(position - 1)];
}

void HeadlessWindow::SetKeyText(std::u32string_view text) {
  if (text == text_) return;
  text_ = text;
  edit1_change_();
}

void HeadlessWindow::SetCaption(Caption control, std::string_view text) {
  switch (control) {
    case Caption::Label1:
      label1_ = text;
      break;
    case Caption::Label3:
      label3_ = text;
      break;
    case Caption::Button18:
      button18_ = text;
      break;
  }
}

bool HeadlessWindow::IsChecked(Choice control) const {
  switch (control) {
    case Choice::CheckBox2:
      return repeat_;
    case Choice::RadioButton1:
      return !long_tones_;
    case Choice::RadioButton2:
      break;
  }
  return long_tones_;
}

}  // namespace quimbel
