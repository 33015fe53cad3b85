#include "ui/menu_bar_focus.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMenuBar>
#include <QPointer>

namespace quimbel {

namespace {

class FocusReturn final : public QObject {
 public:
  explicit FocusReturn(QMenuBar* bar) : QObject(bar), bar_(bar) {
    bar->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
      if (now && now != bar_ && now->window() == bar_->window()) last_ = now;
    });
  }

  bool eventFilter(QObject*, QEvent* event) override {
    // Leaving the bar by Esc or a click, Qt gives the focus back itself.
    if (event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason) {
      // Once Qt is done deactivating the window: the control then has the window's
      // focus again, to be its focus when the window is back.
      QMetaObject::invokeMethod(this, &FocusReturn::Return, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  void Return() {
    if (last_ && bar_->window()->focusWidget() == bar_) last_->setFocus(Qt::OtherFocusReason);
  }

  QMenuBar* bar_;
  QPointer<QWidget> last_;
};

}  // namespace

void ReturnFocusFromMenuBar(QMenuBar* bar) { new FocusReturn(bar); }

}  // namespace quimbel
