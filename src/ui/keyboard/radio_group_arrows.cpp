/*
 * One event filter, owned by the window, serves its radio buttons and turns an arrow press without
 * Shift, Ctrl or the like into a step of +1 or -1 through the group. It consumes the press, so the
 * button's own arrow handling does not run as well.
 */
#include "ui/keyboard/radio_group_arrows.h"

#include <QKeyEvent>
#include <QRadioButton>

namespace quimbel {

namespace {

class RadioGroupArrows final : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    int step = 0;
    switch (key->key()) {
      case Qt::Key_Down:
      case Qt::Key_Right:
        step = 1;
        break;
      case Qt::Key_Up:
      case Qt::Key_Left:
        step = -1;
        break;
      default:
        return false;
    }
    Move(static_cast<QRadioButton*>(watched), step);
    return true;
  }

 private:
  static void Move(QRadioButton* from, int step) {
    QList<QRadioButton*> group;
    for (QRadioButton* radio :
         from->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
      // `from` stays in the list even when hidden or disabled, so indexOf() below finds it.
      if (radio == from || (radio->isEnabled() && radio->isVisible())) group.append(radio);
    }
    const auto size = group.size();
    // Adding size keeps the sum from going negative: Up from the first of three gives (0 - 1 + 3)
    // % 3 = 2, the last.
    QRadioButton* to = group[(group.indexOf(from) + step + size) % size];
    if (to == from) return;
    if (from->isChecked()) to->click();
    to->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  }
};

}  // namespace

void MoveThroughRadioGroupsWithArrows(QWidget& window) {
  auto* arrows = new RadioGroupArrows(&window);
  for (QRadioButton* radio : window.findChildren<QRadioButton*>())
    radio->installEventFilter(arrows);
}

}  // namespace quimbel
