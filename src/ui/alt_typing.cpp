#include "ui/alt_typing.h"

#include <QKeyEvent>
#include <QWidget>

namespace quimbel {

namespace {

class AltTypingFilter final : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Alt+Backspace and the like, which type nothing, still reach the box.
    return key->modifiers().testFlag(Qt::AltModifier) && !key->text().isEmpty() &&
           key->text().front().isPrint();
  }
};

}  // namespace

void TypeNothingWithAlt(QWidget* edit) { edit->installEventFilter(new AltTypingFilter(edit)); }

}  // namespace quimbel
