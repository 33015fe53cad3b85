#include "ui/widget_window_port.h"

#include <QAbstractButton>
#include <QLabel>

#include "ui/counter_accessibility.h"
#include "ui/key_string_edit.h"

namespace quimbel {

namespace {

// Decoded straight into the string held, whose pages a long text then reuses: a fresh
// one costs a page fault every 4 kB, which made up most of the cost of a large paste.
void AssignCodePoints(std::u32string& to, QStringView text) {
  // A text much shorter than the last gives the pages back.
  if (text.size() < static_cast<qsizetype>(to.capacity() / 4)) std::u32string().swap(to);
  to.resize(static_cast<std::size_t>(text.size()));
  std::size_t count = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i].unicode();
    if (QChar::isHighSurrogate(unit) && i + 1 < text.size() &&
        QChar::isLowSurrogate(text[i + 1].unicode())) {
      to[count++] = QChar::surrogateToUcs4(unit, text[++i].unicode());
    } else {
      to[count++] = unit;
    }
  }
  to.resize(count);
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
  AssignCodePoints(key_text_, widgets.edit1->text());
  QObject::connect(widgets_.edit1, &KeyStringEdit::textChanged,
                   [this](const QString& text) { AssignCodePoints(key_text_, text); });
}

std::int32_t WidgetWindowPort::KeyTextLength() const {
  return static_cast<std::int32_t>(key_text_.size());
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
