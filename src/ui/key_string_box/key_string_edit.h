// The key-string box: a single-line edit box that lays out and draws only the stretch
// of its text that shows. Qt's QLineEdit shapes its whole text on every change and
// every paint, which froze the window for seconds on a paste of megabytes; here a
// change costs a copy of the text and the layout of a few hundred characters.
// It offers the part of QLineEdit's interface the window uses, under the same names.
// Positions count UTF-16 units, as QLineEdit's do, and always stand between code points.
#pragma once

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QTextLayout>
#include <QWidget>
#include <memory>
#include <vector>

#include "ui/key_string_box/held_input.h"
#include "ui/key_string_box/key_actions.h"
#include "ui/key_string_box/one_level_undo.h"
#include "ui/x11/x_selection_fetch.h"

class QMenu;
class QStyleOptionFrame;

namespace quimbel {

// Above this many characters the caret stands still: a long key string costs nothing
// at all while nothing changes.
inline constexpr int kBlinkingCaretLimit = 1000;

class KeyStringEdit : public QWidget {
  Q_OBJECT

  friend class KeyStringEditTestAccess;

 public:
  explicit KeyStringEdit(QWidget* parent = nullptr);

  const QString& text() const { return text_; }
  // The program's change: caret at the end, nothing to undo; the same text changes nothing.
  void setText(const QString& text);
  // The user's change: replaces the selection, or inserts at the caret.
  void insert(const QString& text);

  int cursorPosition() const { return caret_; }
  void setCursorPosition(int position);
  int cursorPositionAt(const QPoint& point) const;
  bool hasSelectedText() const { return anchor_ != caret_; }
  QString selectedText() const;
  int selectionStart() const { return std::min(anchor_, caret_); }
  int selectionEnd() const { return std::max(anchor_, caret_); }
  // From `start`, `length` units; the caret at the far end.
  void setSelection(int start, int length);
  void selectAll();
  void deselect();

  void undo();
  void redo();
  void cut();
  void copy() const;
  void paste();
  // Takes the selection, or the character after the caret.
  void del();

  // Undo, Redo, Cut, Copy, Paste, Delete and Select All, in that order, with lines
  // after Redo and Delete, and QLineEdit's translated captions.
  QMenu* createStandardContextMenu();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

  // For the accessible interface: where a unit of the text shows, if it does.
  QRect characterRect(int position) const;

 signals:
  void textChanged(const QString& text);
  void cursorPositionChanged(int old_position, int new_position);
  void selectionChanged();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  enum class By { User, Paste, Program, Undo };

  // Replaces [start, end) by `with`, the caret and anchor then at `caret`.
  void Replace(int start, int end, const QString& with, int caret, By by);
  void SetText(QString text, int anchor, int caret, By by);
  void Do(KeyAction action);
  void Step(bool next, bool word, bool select);
  void MoveTo(int position, bool extend);
  void Select(int anchor, int caret);
  void CommitComposition();
  void Restore(const std::optional<EditState>& state);
  EditState State() const { return {text_, anchor_, caret_}; }
  void PasteFrom(int mode);
  void PasteText(const QString& pasted);
  void CancelPaste();

  // Neighbouring caret places: the next or previous grapheme or word boundary.
  int NextPlace(int from, bool word) const;
  int PreviousPlace(int from, bool word) const;
  std::pair<int, int> WordAround(int position) const;

  // The frame as QLineEdit draws and sizes it.
  QStyleOptionFrame FrameOption() const;
  QRect TextArea() const;
  // Lays out the stretch of text from first_ that fills the box, moving first_ so that
  // the caret shows.
  void Relayout();
  void RestartBlinking();
  Qt::LayoutDirection Direction() const;
  int PreeditCaret() const { return preedit_.isEmpty() ? 0 : preedit_caret_; }

  QString text_;
  bool right_to_left_ = false;  // the text's first letter reads right to left
  int caret_ = 0;
  int anchor_ = 0;
  OneLevelUndo undo_{{}};
  // What an input method is composing at the caret.
  QString preedit_;
  int preedit_caret_ = 0;
  QList<QTextLayout::FormatRange> preedit_formats_;

  int first_ = 0;         // the first unit that shows, at least in part
  int first_offset_ = 0;  // pixels of it hidden on the left
  QTextLayout layout_;    // the units that show, and up to kReach more on either side
  int laid_out_start_ = 0;
  int laid_out_end_ = 0;
  int scroll_ = 0;         // pixels of layout_ hidden on the left
  int mouse_anchor_ = -1;  // where a drag with the left button started
  // Starts fetching another program's text: the clipboard's, or the primary selection's
  // for QClipboard::Selection.
  using FetchSelection =
      std::function<std::unique_ptr<SelectionFetch>(int mode, XSelectionFetch::Done done)>;
  FetchSelection fetch_selection_;
  // A paste on its way from another program, and the window's input meanwhile.
  std::unique_ptr<SelectionFetch> fetch_;
  HeldInput held_{this, [this] { CancelPaste(); }};
  QElapsedTimer last_double_click_;  // a click soon after it, near it, selects all
  QPoint double_click_at_;
  bool caret_shown_ = true;
  QBasicTimer blink_;
};

}  // namespace quimbel
