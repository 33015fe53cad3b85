#include "ui/keyboard/menu_bar_focus.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointer>

#include "ui/key_string_box/key_string_edit.h"

namespace quimbel {

namespace {

// Where the caret and selection of an edit box stood.
struct EditPlace {
  QPointer<KeyStringEdit> edit;
  QString text;
  int anchor = 0;
  int caret = 0;
};

EditPlace PlaceOf(KeyStringEdit* edit) {
  const int caret = edit->cursorPosition();
  int anchor = caret;
  if (edit->hasSelectedText()) {
    anchor = edit->selectionStart() == caret ? edit->selectionEnd() : edit->selectionStart();
  }
  return {edit, edit->text(), anchor, caret};
}

void Restore(const EditPlace& place) {
  if (place.edit->text() != place.text) return;  // changed meanwhile: Qt's place stands
  place.edit->setSelection(place.anchor, place.caret - place.anchor);
}

class FocusReturn final : public QObject {
 public:
  explicit FocusReturn(QMenuBar* bar) : QObject(bar), bar_(bar), window_(bar->window()) {
    bar->installEventFilter(this);
    window_->installEventFilter(this);
    for (KeyStringEdit* edit : window_->findChildren<KeyStringEdit*>())
      edit->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
      if (!now || now->window() != window_) return;
      Remember(now);
      if (now == bar_) return;
      if (now == edit_place_.edit) Restore(edit_place_);
      edit_place_ = {};
    });
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // F10, which no control takes, is a tap of Alt: it opens the bar and, tapped again,
    // closes it.
    if (watched == window_ && event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::NoModifier) {
        TapAlt();
        return true;
      }
    }
    // Alt reaches the window before the bar takes the focus; while the window is not
    // the active one, Qt moves its focus without telling anybody.
    if (watched == window_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt) {
      Remember(window_->focusWidget());
    }
    // The edit box deselects its text as it hands the focus to the bar.
    if (event->type() == QEvent::FocusOut && watched != bar_ && watched != window_ &&
        static_cast<QFocusEvent*>(event)->reason() == Qt::MenuBarFocusReason) {
      edit_place_ = PlaceOf(static_cast<KeyStringEdit*>(watched));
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
    if (!last_ || window_->focusWidget() != bar_) return;
    last_->setFocus(Qt::OtherFocusReason);
    // In a window not active yet, the focus moves without a word.
    if (last_ == edit_place_.edit) {
      Restore(edit_place_);
      edit_place_ = {};
    }
  }

  // The bar watches for a press of Alt and its release with nothing in between.
  void TapAlt() {
    QWidget* focus = window_->focusWidget() ? window_->focusWidget() : window_;
    Remember(focus);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QApplication::sendEvent(focus, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QApplication::sendEvent(focus, &release);
  }

  QMenuBar* bar_;
  QWidget* window_;
  QPointer<QWidget> last_;
  EditPlace edit_place_;
};

}  // namespace

void WorkMenuBarFromKeyboard(QMenuBar* bar) { new FocusReturn(bar); }

}  // namespace quimbel
