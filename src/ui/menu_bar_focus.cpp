#include "ui/menu_bar_focus.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointer>

namespace quimbel {

namespace {

class FocusReturn final : public QObject {
 public:
  explicit FocusReturn(QMenuBar* bar) : QObject(bar), bar_(bar), window_(bar->window()) {
    bar->installEventFilter(this);
    window_->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
      if (now && now->window() == window_) Remember(now);
    });
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // Alt reaches the window before the bar takes the focus; while the window is not
    // the active one, Qt moves its focus without telling anybody.
    if (watched == window_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt) {
      Remember(window_->focusWidget());
    }
    // A box opened from the bar has closed; or the window was left while the bar had
    // the focus (leaving it by Esc or a click, Qt gives the focus back itself).
    const bool back = (watched == window_ && event->type() == QEvent::WindowUnblocked) ||
                      (watched == bar_ && event->type() == QEvent::FocusOut &&
                       static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason);
    if (back) QMetaObject::invokeMethod(this, &FocusReturn::Return, Qt::QueuedConnection);
    return false;
  }

 private:
  void Remember(QWidget* widget) {
    if (widget && widget != bar_) last_ = widget;
  }

  void Return() {
    if (last_ && window_->focusWidget() == bar_) last_->setFocus(Qt::OtherFocusReason);
  }

  QMenuBar* bar_;
  QWidget* window_;
  QPointer<QWidget> last_;
};

}  // namespace

void ReturnFocusFromMenuBar(QMenuBar* bar) { new FocusReturn(bar); }

}  // namespace quimbel
