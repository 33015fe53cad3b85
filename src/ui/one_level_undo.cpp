#include "ui/one_level_undo.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <memory>
#include <optional>

namespace quimbel {

namespace {

struct EditState {
  QString text;
  int anchor = 0;
  int caret = 0;
};

class OneLevelUndo final : public QObject {
 public:
  explicit OneLevelUndo(QLineEdit* edit) : QObject(edit), edit_(edit), now_(StateOf(edit)) {
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textChanged, this, &OneLevelUndo::TextChanged);
    connect(edit, &QLineEdit::textEdited, this, &OneLevelUndo::TextEdited);
    connect(edit, &QLineEdit::cursorPositionChanged, this, &OneLevelUndo::Moved);
    connect(edit, &QLineEdit::selectionChanged, this, &OneLevelUndo::Moved);
  }

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      // Undo toggles, as on the classic desktop; Redo only undoes an undo.
      const bool undo = key->matches(QKeySequence::Undo);
      if (undo || key->matches(QKeySequence::Redo)) {
        if (!edit_->isReadOnly() && (undo || undone_)) Swap();
        return true;
      }
      if (key->matches(QKeySequence::Paste) && !edit_->isReadOnly()) {
        Paste(QClipboard::Clipboard);
        return true;
      }
    }
    // The middle button pastes the selection of the moment where it is released.
    if (event->type() == QEvent::MouseButtonRelease && !edit_->isReadOnly() &&
        static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
        QGuiApplication::clipboard()->supportsSelection()) {
      const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
      edit_->setCursorPosition(edit_->cursorPositionAt(at));
      Paste(QClipboard::Selection);
      return true;
    }
    if (event->type() == QEvent::ContextMenu) {
      ShowContextMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
      return true;
    }
    return false;
  }

 private:
  static EditState StateOf(const QLineEdit* edit) {
    const int caret = edit->cursorPosition();
    int anchor = caret;
    if (edit->hasSelectedText()) {
      anchor = edit->selectionStart() == caret ? edit->selectionEnd() : edit->selectionStart();
    }
    return {edit->text(), anchor, caret};
  }

  void Restore(const EditState& state) {
    restoring_ = true;
    edit_->setText(state.text);
    edit_->setSelection(state.anchor, state.caret - state.anchor);
    restoring_ = false;
  }

  // Every text change, the program's and the user's. Qt tells of a change by the user
  // (textEdited) just before it tells of the change; that one becomes the change that
  // can be undone, and any other leaves nothing to undo.
  void TextChanged() {
    if (restoring_) return;
    before_ = now_;
    now_ = StateOf(edit_);
    undone_ = false;
    if (edited_told_) {
      edited_told_ = false;
      UserChanged();
    } else {
      other_.reset();
      run_start_.reset();
    }
  }

  void TextEdited() { edited_told_ = true; }

  void UserChanged() {
    const bool typed = before_.anchor == before_.caret && before_.caret == typing_end_ &&
                       now_.text.size() - before_.text.size() <= 2 && now_.caret > before_.caret &&
                       now_.caret - before_.caret == now_.text.size() - before_.text.size();
    if (!typed || !run_start_) run_start_ = before_;
    other_ = run_start_;
    typing_end_ = now_.anchor == now_.caret ? now_.caret : -1;
    // Qt's own record of the change goes once Qt has finished with it.
    QMetaObject::invokeMethod(this, &OneLevelUndo::ForgetQtHistory, Qt::QueuedConnection);
  }

  // The caret moved on its own: typing from here on is a new change.
  void Moved() {
    if (restoring_) return;
    const EditState state = StateOf(edit_);
    if (state.text.size() == now_.text.size() &&
        (state.caret != now_.caret || state.anchor != now_.anchor)) {
      typing_end_ = -1;
      run_start_.reset();
    }
    now_ = state;
  }

  void ForgetQtHistory() {
    if (!edit_->isUndoAvailable() && !edit_->isRedoAvailable()) return;
    const EditState state = StateOf(edit_);
    Restore(state);  // setting the text, even the same one, empties Qt's history
  }

  // Qt inserts a paste one character at a time, each kept for undo on its own, and lays
  // the text out again once it has dropped that record: a 10 MB paste took seconds and
  // hundreds of MB. Set as one new text it is one change, laid out once.
  void Paste(QClipboard::Mode mode) {
    const QString pasted = QGuiApplication::clipboard()->text(mode);
    if (pasted.isEmpty() && !edit_->hasSelectedText()) return;
    const int start = edit_->hasSelectedText() ? edit_->selectionStart() : edit_->cursorPosition();
    const int end = edit_->hasSelectedText() ? edit_->selectionEnd() : start;
    QString text = edit_->text();
    text.replace(start, end - start, pasted);
    edited_told_ = true;  // the user's change, as Qt would have told
    edit_->setText(text);
    edit_->setCursorPosition(start + static_cast<int>(pasted.size()));
  }

  // Undo and Redo both go to the other side of the last change.
  void Swap() {
    if (!other_) return;
    const EditState back = *other_;
    other_ = now_;
    now_ = back;
    undone_ = !undone_;
    typing_end_ = -1;
    run_start_.reset();
    Restore(back);  // heard by everybody else as any other change
  }

  void ShowContextMenu(const QPoint& where) {
    std::unique_ptr<QMenu> menu(edit_->createStandardContextMenu());
    // Qt's menu begins with Undo, Redo, a line, Cut, Copy and Paste, unless the box is
    // read-only.
    const QList<QAction*> actions = menu->actions();
    if (!edit_->isReadOnly() && actions.size() >= 6) {
      for (const bool undo : {true, false}) {
        QAction* action = actions[undo ? 0 : 1];
        action->disconnect();
        action->setEnabled(other_ && undo != undone_);
        connect(action, &QAction::triggered, this, &OneLevelUndo::Swap);
      }
      actions[5]->disconnect();
      connect(actions[5], &QAction::triggered, this, [this] { Paste(QClipboard::Clipboard); });
    }
    menu->exec(where);
  }

  QLineEdit* edit_;
  EditState now_;                       // the text, caret and selection as they stand
  EditState before_;                    // as they stood before the latest change of the text
  std::optional<EditState> other_;      // the other side of the last change
  std::optional<EditState> run_start_;  // before the run of typing going on
  int typing_end_ = -1;                 // where the caret stands after typing, if it does
  bool undone_ = false;                 // the last change has been undone
  bool restoring_ = false;
  bool edited_told_ = false;  // Qt told of a change by the user before the change
};

}  // namespace

void KeepOneLevelOfUndo(QLineEdit* edit) { new OneLevelUndo(edit); }

}  // namespace quimbel
