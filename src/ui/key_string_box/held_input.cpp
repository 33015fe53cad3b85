/*
 * Queues a window's input while holding is on and replays it afterwards. Hold puts a filter on the
 * whole application, eventFilter clones the input events bound for the member's window and passes
 * them to Keep as closures, and LetGo takes the filter off and runs the queue from the front.
 */
#include "ui/key_string_box/held_input.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace quimbel {

namespace {

bool IsInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
      return true;
    default:
      return false;
  }
}

}  // namespace

HeldInput::HeldInput(QWidget* member, std::function<void()> escape)
    : member_(member), escape_(std::move(escape)) {}

HeldInput::~HeldInput() {
  if (holding_) QCoreApplication::instance()->removeEventFilter(this);
}

void HeldInput::Hold() {
  if (holding_) return;
  holding_ = true;
  QCoreApplication::instance()->installEventFilter(this);
}

void HeldInput::Keep(std::function<void()> input) { kept_.push_back(std::move(input)); }

// The loop tests holding_ again after each item, since a replayed one may call Hold; the rest then
// stays queued for the next LetGo.
void HeldInput::LetGo() {
  if (holding_) QCoreApplication::instance()->removeEventFilter(this);
  holding_ = false;
  while (!holding_ && !kept_.empty()) {
    // Taken off the queue before it runs, so a nested LetGo goes on with the next item instead of
    // running this one twice.
    const std::function<void()> input = std::move(kept_.front());
    kept_.pop_front();
    input();
  }
}

bool HeldInput::eventFilter(QObject* receiver, QEvent* event) {
  if (!receiver->isWidgetType() || static_cast<QWidget*>(receiver)->window() != member_->window()) {
    return false;
  }
  if (event->type() == QEvent::ShortcutOverride) {
    // The key goes to the widget, to be held, rather than to a shortcut now.
    event->accept();
    return true;
  }
  // Paint, timer and other events pass through, so the window stays alive while its input waits.
  if (!IsInput(event->type())) return false;
  if (event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    escape_();
    return true;
  }
  // Handed on later to the widget it was for, if that is still there.
  std::shared_ptr<QEvent> copy(event->clone());
  Keep([target = QPointer<QObject>(receiver), copy] {
    if (target) QCoreApplication::sendEvent(target, copy.get());
  });
  event->accept();
  return true;
}

}  // namespace quimbel
