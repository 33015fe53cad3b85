#include "ui/widget_window_port.h"

#include <QAbstractButton>
#include <QLabel>

#include "ui/counter_accessibility.h"
#include "ui/key_string_edit.h"

namespace quimbel {

namespace {

std::u32string CodePoints(const QString& text) {
  const QList<uint> ucs4 = text.toUcs4();
  return std::u32string(ucs4.begin(), ucs4.end());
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
    : widgets_(widgets),
      timer1_(timer1),
      timer2_(timer2),
      clock_(clock),
      key_text_(CodePoints(widgets.edit1->text())) {
  QObject::connect(widgets_.edit1, &KeyStringEdit::textChanged,
                   [this](const QString& text) { key_text_ = CodePoints(text); });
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
