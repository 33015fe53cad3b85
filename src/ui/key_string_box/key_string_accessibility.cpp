/*
 * Presents the key-string box to assistive technology through Qt's accessibility framework. A
 * factory registered once builds an interface object for the box, which answers queries and
 * carries out edits by calling the box's own public methods, so it keeps no copy of the text. In
 * the other direction the box calls the two Announce functions after a change or a move, and these
 * send events only while accessibility is active.
 */
#include "ui/key_string_box/key_string_accessibility.h"

#include <QAccessibleWidget>
#include <algorithm>

#include "ui/key_string_box/key_string_edit.h"

namespace quimbel {

namespace {

class KeyStringInterface final : public QAccessibleWidget,
                                 public QAccessibleTextInterface,
                                 public QAccessibleEditableTextInterface {
 public:
  explicit KeyStringInterface(KeyStringEdit* edit)
      : QAccessibleWidget(edit, QAccessible::EditableText), edit_(edit) {}

  // Qt finds the text and editing interfaces through this call. The casts matter because each base
  // of the object has its own address, which a void pointer cannot adjust later.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface) {
      return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.selectableText = true;
    return state;
  }

  using QAccessibleWidget::text;
  QString text(QAccessible::Text type) const override {
    if (type == QAccessible::Value) return edit_->text();
    return QAccessibleWidget::text(type);
  }

  // A negative end means the end of the text. With 5 characters, (3, -1) gives the last two, and
  // (4, 2) gives nothing, since end is raised to start.
  QString text(int start, int end) const override {
    const int size = characterCount();
    start = std::clamp(start, 0, size);
    end = end < 0 ? size : std::clamp(end, start, size);
    return edit_->text().sliced(start, end - start);
  }
  int characterCount() const override { return static_cast<int>(edit_->text().size()); }
  int cursorPosition() const override { return edit_->cursorPosition(); }
  void setCursorPosition(int position) override { edit_->setCursorPosition(position); }
  int selectionCount() const override { return edit_->hasSelectedText() ? 1 : 0; }
  void selection(int index, int* start, int* end) const override {
    const bool one = index == 0 && edit_->hasSelectedText();
    *start = one ? edit_->selectionStart() : 0;
    *end = one ? edit_->selectionEnd() : 0;
  }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int) override { edit_->deselect(); }
  // The interface speaks of start and end, the box of start and length. The index is ignored, as
  // there is at most one selection.
  void setSelection(int, int start, int end) override { edit_->setSelection(start, end - start); }
  QString attributes(int offset, int* start, int* end) const override {
    *start = *end = offset;
    return {};
  }
  QRect characterRect(int offset) const override {
    // The box answers in its own coordinates and a reader needs those of the screen; an invalid
    // rectangle, for a character that is not laid out, goes back unmapped.
    const QRect shown = edit_->characterRect(offset);
    return shown.isValid() ? QRect(edit_->mapToGlobal(shown.topLeft()), shown.size()) : shown;
  }
  int offsetAtPoint(const QPoint& point) const override {
    return edit_->cursorPositionAt(edit_->mapFromGlobal(point));
  }
  // Moving the caret makes the box scroll to it. The start comes last, so it is in view even when
  // the whole stretch does not fit; the caret stays there and a selection is lost.
  void scrollToSubstring(int start, int end) override {
    edit_->setCursorPosition(end);
    edit_->setCursorPosition(start);
  }

  // A reader's edits are the program's, as with Qt's own box: nothing to undo.
  void deleteText(int start, int end) override { replaceText(start, end, {}); }
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  // Offsets outside the text are clamped, and an end before the start makes it an insertion. Going
  // through setText leaves the caret at the end of the text.
  void replaceText(int start, int end, const QString& text) override {
    const int size = characterCount();
    start = std::clamp(start, 0, size);
    end = std::clamp(end, start, size);
    edit_->setText(QString(edit_->text()).replace(start, end - start, text));
  }

 private:
  KeyStringEdit* edit_;
};

// Qt passes the class name of the object it wants an interface for; a null answer leaves other
// classes to other factories.
QAccessibleInterface* Factory(const QString& class_name, QObject* object) {
  if (class_name != QLatin1String(KeyStringEdit::staticMetaObject.className())) return nullptr;
  return new KeyStringInterface(static_cast<KeyStringEdit*>(object));
}

}  // namespace

void MakeKeyStringEditAccessible() {
  QAccessible::installFactory(Factory);  // installed once however often asked
}

void AnnounceKeyStringChange(KeyStringEdit* edit, const QString& before, bool selection_changed) {
  if (!QAccessible::isActive()) return;
  const QString& after = edit->text();
  const auto [same_start, unused] =
      std::mismatch(before.cbegin(), before.cend(), after.cbegin(), after.cend());
  const qsizetype prefix = same_start - before.cbegin();
  // Limits the common end to what the common start left over, so the two never overlap. From "aab"
  // to "ab" the prefix is 1, room is 1 and the suffix is 1, which leaves one "a" removed at offset
  // 1; unlimited, the suffix would be 2 and count that "a" twice.
  const qsizetype room = std::min(before.size(), after.size()) - prefix;
  const auto [same_end, unused_end] = std::mismatch(before.crbegin(), before.crbegin() + room,
                                                    after.crbegin(), after.crbegin() + room);
  const qsizetype suffix = same_end - before.crbegin();
  const int at = static_cast<int>(prefix);
  // mid() shares the text when it is all removed or all inserted.
  if (before.size() > prefix + suffix) {
    // The removal is told before the insertion, both at the same offset, so a listener applying
    // them in turn arrives at the new text.
    QAccessibleTextRemoveEvent removed(edit, at,
                                       before.mid(prefix, before.size() - prefix - suffix));
    QAccessible::updateAccessibility(&removed);
  }
  if (after.size() > prefix + suffix) {
    QAccessibleTextInsertEvent inserted(edit, at,
                                        after.mid(prefix, after.size() - prefix - suffix));
    inserted.setCursorPosition(edit->cursorPosition());
    QAccessible::updateAccessibility(&inserted);
  }
  AnnounceKeyStringMove(edit, true, selection_changed);
}

void AnnounceKeyStringMove(KeyStringEdit* edit, bool caret_moved, bool selection_changed) {
  if (!QAccessible::isActive()) return;
  if (caret_moved) {
    QAccessibleTextCursorEvent caret(edit, edit->cursorPosition());
    QAccessible::updateAccessibility(&caret);
  }
  if (selection_changed) {
    QAccessibleTextSelectionEvent selection(edit, edit->selectionStart(), edit->selectionEnd());
    QAccessible::updateAccessibility(&selection);
  }
}

}  // namespace quimbel
