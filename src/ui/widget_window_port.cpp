#include "ui/widget_window_port.h"

#include <QAbstractButton>
#include <QLabel>

#include "ui/counter_accessibility.h"
#include "ui/key_string_box/key_string_edit.h"

namespace quimbel {

namespace {

// Units decoded in one go while idle: a few milliseconds' work.
constexpr qsizetype kDecodeSlice = 256 * 1024;

bool PairAt(const QString& text, qsizetype i) {
  return i + 1 < text.size() && text[i].isHighSurrogate() && text[i + 1].isLowSurrogate();
}

// A label keeps its place and grows to the right with its caption.
void SetLabelCaption(QLabel* label, const QString& caption) {
  const QString before = label->text();
  label->setText(caption);
  label->adjustSize();
  if (caption != before) AnnounceCounter(label, before);
}

}  // namespace

WidgetWindowPort::WidgetWindowPort(const Widgets& widgets, Timer& timer1, Timer& timer2,
                                   SteadyStepClock& clock)
    : widgets_(widgets), timer1_(timer1), timer2_(timer2), clock_(clock) {
  decoder_.setInterval(0);
  QObject::connect(&decoder_, &QTimer::timeout, [this] { Decode(kDecodeSlice); });
  TextChanged(widgets.edit1->text());
  QObject::connect(widgets_.edit1, &KeyStringEdit::textChanged,
                   [this](const QString& text) { TextChanged(text); });
}

void WidgetWindowPort::TextChanged(const QString& text) {
  qsizetype pairs = 0;
  for (qsizetype i = 0; i < text.size(); ++i) pairs += PairAt(text, i);
  length_ = static_cast<std::int32_t>(text.size() - pairs);
  source_ = text;
  decoded_ = 0;
  // Reserved, not filled: the pages are touched a slice at a time. A text much shorter
  // than the last gives them back.
  if (text.size() < static_cast<qsizetype>(key_text_.capacity() / 4)) {
    std::u32string().swap(key_text_);
  }
  key_text_.clear();
  key_text_.reserve(static_cast<std::size_t>(length_));
  decoder_.start();
}

void WidgetWindowPort::Decode(qsizetype units) const {
  const qsizetype end = units < 0 ? source_.size() : std::min(source_.size(), decoded_ + units);
  qsizetype i = decoded_;
  for (; i < end; ++i) {
    if (PairAt(source_, i)) {
      key_text_.push_back(QChar::surrogateToUcs4(source_[i], source_[i + 1]));
      ++i;
    } else {
      key_text_.push_back(source_[i].unicode());
    }
  }
  decoded_ = i;
  if (decoded_ >= source_.size()) decoder_.stop();
}

const std::u32string& WidgetWindowPort::CodePoints() const {
  if (decoded_ < source_.size()) Decode();
  return key_text_;
}

void WidgetWindowPort::SetKeyText(std::u32string_view text) {
  widgets_.edit1->setText(QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size())));
}

void WidgetWindowPort::SetCaption(Caption control, std::string_view text) {
  const QString caption = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  switch (control) {
    case Caption::Label1:
      SetLabelCaption(widgets_.label1, caption);
      break;
    case Caption::Label3:
      SetLabelCaption(widgets_.label3, caption);
      break;
    case Caption::Button18:
      widgets_.button18->setText(caption);
      break;
  }
}

bool WidgetWindowPort::IsChecked(Choice control) const {
  switch (control) {
    case Choice::CheckBox2:
      return widgets_.check_box2->isChecked();
    case Choice::RadioButton1:
      return widgets_.radio_button1->isChecked();
    case Choice::RadioButton2:
      return widgets_.radio_button2->isChecked();
  }
  return false;
}

}  // namespace quimbel
