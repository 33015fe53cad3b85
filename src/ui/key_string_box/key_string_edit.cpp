/*
 * A one-line text box made to stay quick with very long texts: it lays out and draws just a
 * stretch around the caret. Keys, mouse, input method, drops and pastes end in Replace or Select;
 * Replace and the program's setText lead to SetText, which records the change for undo, lays out
 * again, announces it and emits the signals. Relayout leaves the stretch's bounds and the scroll
 * offset in shared fields that painting, hit testing and input-method queries read, so it must run
 * after each change of text, caret, font or size.
 */
#include "ui/key_string_box/key_string_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTextBoundaryFinder>
#include <algorithm>

#include "ui/key_string_box/key_actions.h"
#include "ui/key_string_box/key_string_accessibility.h"

namespace quimbel {

namespace {

// QLineEdit's margins between its contents rectangle and the text.
constexpr int kHorizontalMargin = 2;
constexpr int kVerticalMargin = 1;
// Units laid out on either side of what shows: more than the widest box shows of the
// narrowest characters.
constexpr int kReach = 512;

// Punctuation forms words of its own for word steps and double clicks; the underscore is not
// listed, so it counts as part of a word.
bool IsWordSeparator(QChar c) {
  return QStringView(u".,?!@#$:;-<>[](){}=/+%&^*'\"`~|\\").contains(c);
}

// The display form of a stretch of text: control characters show as spaces, as in
// QLineEdit, rather than as boxes.
QString Shown(QStringView text) {
  // Each unit is replaced by exactly one other, so an offset in the laid-out string stays an
  // offset in the text.
  QString shown = text.toString();
  for (QChar& c : shown) {
    if ((c.unicode() < 0x20 && c.unicode() != 0x09) || c == QChar::LineSeparator ||
        c == QChar::ParagraphSeparator || c == QChar::ObjectReplacementCharacter) {
      c = QChar(0x20);
    }
  }
  return shown;
}

// Typed text the box takes, as QLineEdit judges it.
bool Typeable(const QKeyEvent& key) {
  const QString text = key.text();
  if (text.isEmpty()) return false;
  const QChar c = text.front();
  // Invisible format characters, such as joiners and direction marks, are not printable but belong
  // to text, so they are let in before the modifiers are looked at.
  if (c.category() == QChar::Other_Format) return true;
  if (key.modifiers() == Qt::ControlModifier ||
      key.modifiers() == (Qt::ShiftModifier | Qt::ControlModifier)) {
    return false;
  }
  // On the classic desktop Alt with a character is a command (a menu's or a control's
  // underlined letter), never typing; AltGr, which Qt does not report as Alt, types.
  if (key.modifiers().testFlag(Qt::AltModifier) && c.isPrint()) return false;
  // A character beyond the 16-bit range comes as two units, and its first half alone is not
  // printable, so the pair is tested for.
  return c.isPrint() || c.category() == QChar::Other_PrivateUse ||
         (c.isHighSurrogate() && text.size() > 1 && text[1].isLowSurrogate());
}

// The captions are looked up under QLineEdit, so Qt's own translations serve here. The tab makes
// the menu set the key sequence in its shortcut column.
QString MenuCaption(const char* caption, QKeySequence::StandardKey key) {
  QString text = QCoreApplication::translate("QLineEdit", caption);
  const QKeySequence sequence(key);
  if (!QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus) &&
      QGuiApplication::styleHints()->showShortcutsInContextMenus() && !sequence.isEmpty()) {
    text += u'\t' + sequence.toString(QKeySequence::NativeText);
  }
  return text;
}

// The start of the code point `position` falls in.
int CodePointStart(const QString& text, int position) {
  // For "a" followed by a surrogate pair, position 2 lies inside the pair and gives 1; positions
  // 0, 1 and 3 come back unchanged.
  if (position > 0 && position < text.size() && text[position].isLowSurrogate() &&
      text[position - 1].isHighSurrogate()) {
    return position - 1;
  }
  return position;
}

}  // namespace

KeyStringEdit::KeyStringEdit(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  setCursor(Qt::IBeamCursor);
  setAcceptDrops(true);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setBackgroundRole(QPalette::Base);
  // Keeps the finished line in the layout, since painting and position queries read it many times
  // between two layouts.
  layout_.setCacheEnabled(true);
  MakeKeyStringEditAccessible();
  // On other platforms fetch_selection_ stays empty, and PasteFrom then reads the clipboard
  // directly.
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    fetch_selection_ = [this](int mode, XSelectionFetch::Done done) {
      return std::make_unique<XSelectionFetch>(mode == QClipboard::Selection
                                                   ? XSelectionFetch::Selection::Primary
                                                   : XSelectionFetch::Selection::Clipboard,
                                               this, std::move(done));
    };
  }
  connect(QGuiApplication::styleHints(), &QStyleHints::cursorFlashTimeChanged, this,
          &KeyStringEdit::RestartBlinking);
  Relayout();  // the pointer and the input method ask where things show before any paint
}

void KeyStringEdit::setText(const QString& text) {
  SetText(text, static_cast<int>(text.size()), static_cast<int>(text.size()), By::Program);
}

void KeyStringEdit::insert(const QString& text) {
  Replace(selectionStart(), selectionEnd(), text, selectionStart() + static_cast<int>(text.size()),
          By::User);
}

// Needs 0 <= start <= end <= the text's length; caret is a position in the new text. Replacing
// nothing with nothing returns early, so Delete at the end of the text changes nothing.
void KeyStringEdit::Replace(int start, int end, const QString& with, int caret, By by) {
  if (start == end && with.isEmpty()) return;
  QString text;
  text.reserve(text_.size() - (end - start) + with.size());
  text.append(QStringView(text_).first(start)).append(with).append(QStringView(text_).sliced(end));
  SetText(std::move(text), caret, caret, by);
}

// Puts in a whole new text with its anchor and caret, which must already fit that text, as they
// are not clamped. The fields, the undo record and the layout are brought up to date before any
// signal goes out, so a slot that reads the box finds the new state.
void KeyStringEdit::SetText(QString text, int anchor, int caret, By by) {
  // An equal text is just a move of the caret or selection: no textChanged is emitted, and a
  // composition in progress is left alone.
  if (text == text_) {
    Select(anchor, caret);
    return;
  }
  // The program's text ends any composing, as in QLineEdit.
  const bool composing = by == By::Program && !preedit_.isEmpty();
  if (composing) preedit_.clear();
  const QString before = std::exchange(text_, std::move(text));
  // Worked out once per change and kept, since Direction is asked for often and the search for the
  // first strong letter may run far into the text.
  right_to_left_ = text_.isRightToLeft();
  const int old_caret = caret_;
  // Read before anchor_ and caret_ are overwritten, so that a selection the change removes is
  // still announced and signalled.
  const bool had_selection = hasSelectedText();
  anchor_ = anchor;
  caret_ = caret;
  // undo_ is told who made the change. By::Undo reports nothing, because that state has just come
  // out of undo_ itself.
  if (by == By::User) undo_.UserChanged(State());
  if (by == By::Paste) undo_.UserPasted(State());
  if (by == By::Program) undo_.ProgramChanged(State());
  Relayout();
  RestartBlinking();
  update();
  updateMicroFocus();
  AnnounceKeyStringChange(this, before, had_selection || hasSelectedText());
  if (composing) QGuiApplication::inputMethod()->reset();
  emit textChanged(text_);
  if (old_caret != caret_) emit cursorPositionChanged(old_caret, caret_);
  if (had_selection || hasSelectedText()) emit selectionChanged();
}

void KeyStringEdit::MoveTo(int position, bool extend) {
  Select(extend ? anchor_ : position, position);
}

// All caret and selection moves without a text change end here. Both positions are clamped and
// moved off the middle of a surrogate pair: in a text of 5 units, (-3, 9) becomes 0 and 5. If
// neither field changes, nothing is recorded, repainted or emitted.
void KeyStringEdit::Select(int anchor, int caret) {
  const auto place = [this](int position) {
    return CodePointStart(text_, std::clamp(position, 0, static_cast<int>(text_.size())));
  };
  const int old_caret = caret_;
  const int old_anchor = anchor_;
  const int old_start = selectionStart();
  const int old_end = selectionEnd();
  anchor_ = place(anchor);
  caret_ = place(caret);
  if (old_caret == caret_ && old_anchor == anchor_) return;
  const bool selection_changed = old_start != selectionStart() || old_end != selectionEnd();
  undo_.Moved(State());
  Relayout();
  RestartBlinking();
  update();
  updateMicroFocus();
  AnnounceKeyStringMove(this, old_caret != caret_, selection_changed);
  if (old_caret != caret_) emit cursorPositionChanged(old_caret, caret_);
  // The middle test compares whether there was a selection before with whether there is one now,
  // which catches one that collapsed onto its anchor.
  if (old_anchor != anchor_ || (old_anchor != old_caret) != hasSelectedText() ||
      hasSelectedText()) {
    emit selectionChanged();
  }
}

void KeyStringEdit::setCursorPosition(int position) { MoveTo(position, false); }

// The caret goes to start + length, so a negative length puts it before the anchor: (5, -2)
// selects units 3 and 4 with the caret at 3.
void KeyStringEdit::setSelection(int start, int length) { Select(start, start + length); }

void KeyStringEdit::selectAll() { setSelection(0, static_cast<int>(text_.size())); }

void KeyStringEdit::deselect() { MoveTo(caret_, false); }

QString KeyStringEdit::selectedText() const {
  return text_.sliced(selectionStart(), selectionEnd() - selectionStart());
}

// An empty state means there was nothing to undo or redo, and the box stays as it is.
void KeyStringEdit::Restore(const std::optional<EditState>& state) {
  if (state) SetText(state->text, state->anchor, state->caret, By::Undo);
}

void KeyStringEdit::undo() { Restore(undo_.Undo()); }

void KeyStringEdit::redo() { Restore(undo_.Redo()); }

void KeyStringEdit::copy() const {
  if (hasSelectedText()) QGuiApplication::clipboard()->setText(selectedText());
}

void KeyStringEdit::cut() {
  if (!hasSelectedText()) return;
  copy();
  del();
}

void KeyStringEdit::paste() { PasteFrom(QClipboard::Clipboard); }

// The clipboard's text goes in whole, as one change. Another program's is fetched
// beside the window's thread, and the window's input waits for it.
void KeyStringEdit::PasteFrom(int mode) {
  // One fetch at a time: a second paste request while one is under way is dropped.
  if (fetch_) return;
  const auto which = static_cast<QClipboard::Mode>(mode);
  QClipboard* clipboard = QGuiApplication::clipboard();
  // Text this program put there itself needs no fetch from another program and is pasted at once.
  const bool own =
      which == QClipboard::Selection ? clipboard->ownsSelection() : clipboard->ownsClipboard();
  if (own || !fetch_selection_) {
    PasteText(clipboard->text(which));
    return;
  }
  fetch_ = fetch_selection_(mode, [this](std::optional<QString> text) {
    fetch_.reset();
    // Nothing when the owner refused, sent too much or too slowly: the text stays.
    if (text) PasteText(*text);
    // Comes after the paste, so that held keys act on the text with the paste in it. As fetch_ is
    // empty by now, a held paste key can start a fetch of its own, which holds the input again and
    // stops the replay.
    held_.LetGo();
  });
  held_.Hold();
}

// Gives up the fetch without touching the text, then still hands on what was held meanwhile.
void KeyStringEdit::CancelPaste() {
  fetch_.reset();
  held_.LetGo();
}

void KeyStringEdit::PasteText(const QString& pasted) {
  // With a selection, an empty paste goes on and deletes the selected text; without one there is
  // nothing to do.
  if (pasted.isEmpty() && !hasSelectedText()) return;
  Replace(selectionStart(), selectionEnd(), pasted,
          selectionStart() + static_cast<int>(pasted.size()), By::Paste);
}

void KeyStringEdit::del() {
  if (hasSelectedText()) {
    insert({});
  } else {
    Replace(caret_, NextPlace(caret_, false), {}, caret_, By::User);
  }
}

// The menu's entries are enabled by the state at the time of the call, so a new menu is made for
// each use. The caller should delete it when done; otherwise it lives as long as the box, its
// parent.
QMenu* KeyStringEdit::createStandardContextMenu() {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("qt_edit_menu"));
  // Qt's own menu, unlike the window, reads in the direction of its language.
  if (QCoreApplication::translate("QGuiApplication", "QT_LAYOUT_DIRECTION") == u"RTL") {
    menu->setLayoutDirection(Qt::RightToLeft);
  }
  const auto add = [menu](const char* caption, QKeySequence::StandardKey key, const char* icon,
                          bool enabled) {
    QAction* action = menu->addAction(MenuCaption(caption, key));
    action->setEnabled(enabled);
    if (icon) action->setIcon(QIcon::fromTheme(QLatin1String(icon)));
    return action;
  };
  connect(add("&Undo", QKeySequence::Undo, "edit-undo", undo_.CanUndo()), &QAction::triggered, this,
          &KeyStringEdit::undo);
  connect(add("&Redo", QKeySequence::Redo, "edit-redo", undo_.CanRedo()), &QAction::triggered, this,
          &KeyStringEdit::redo);
  menu->addSeparator();
  connect(add("Cu&t", QKeySequence::Cut, "edit-cut", hasSelectedText()), &QAction::triggered, this,
          &KeyStringEdit::cut);
  connect(add("&Copy", QKeySequence::Copy, "edit-copy", hasSelectedText()), &QAction::triggered,
          this, &KeyStringEdit::copy);
  // Whether there is text to paste, without fetching it: it may be megabytes.
  const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
  connect(add("&Paste", QKeySequence::Paste, "edit-paste", clip && clip->hasText()),
          &QAction::triggered, this, &KeyStringEdit::paste);
  connect(add("Delete", QKeySequence::UnknownKey, "edit-delete", hasSelectedText()),
          &QAction::triggered, this, &KeyStringEdit::del);
  menu->addSeparator();
  const bool all_selected = selectionStart() == 0 && selectionEnd() == text_.size();
  connect(add("Select All", QKeySequence::SelectAll, "edit-select-all",
              !text_.isEmpty() && !all_selected),
          &QAction::triggered, this, &KeyStringEdit::selectAll);
  return menu;
}

// The next caret stop after `from`. By word it skips a run of separators or of other characters,
// then the spaces behind it: in "foo, bar" the stops from 0 are 3, 5 and 8.
int KeyStringEdit::NextPlace(int from, bool word) const {
  const int size = static_cast<int>(text_.size());
  if (from >= size) return size;
  if (word) {
    int at = from;
    if (IsWordSeparator(text_[at])) {
      while (at < size && IsWordSeparator(text_[at])) ++at;
    } else {
      while (at < size && !text_[at].isSpace() && !IsWordSeparator(text_[at])) ++at;
    }
    while (at < size && text_[at].isSpace()) ++at;
    return at;
  }
  // The search for the grapheme's end sees at most kReach units, so its cost does not grow with
  // the text; the cut is moved off the middle of a surrogate pair. A longer cluster is crossed in
  // several steps.
  const int end = CodePointStart(text_, std::min(size, from + kReach));
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text_.constData() + from, end - from);
  const qsizetype next = finder.toNextBoundary();
  return next > 0 ? from + static_cast<int>(next) : end;
}

// The mirror of NextPlace: spaces are skipped first, then one run of separators or of other
// characters. In "foo, bar" the stops from 8 are 5, 3 and 0.
int KeyStringEdit::PreviousPlace(int from, bool word) const {
  if (from <= 0) return 0;
  if (word) {
    int at = from;
    while (at > 0 && text_[at - 1].isSpace()) --at;
    if (at > 0 && IsWordSeparator(text_[at - 1])) {
      while (at > 0 && IsWordSeparator(text_[at - 1])) --at;
    } else {
      while (at > 0 && !text_[at - 1].isSpace() && !IsWordSeparator(text_[at - 1])) --at;
    }
    return at;
  }
  const int start = CodePointStart(text_, std::max(0, from - kReach));
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text_.constData() + start,
                             from - start);
  finder.toEnd();
  const qsizetype previous = finder.toPreviousBoundary();
  return previous >= 0 ? start + static_cast<int>(previous) : start;
}

// The word a double click selects, as QLineEdit picks it.
std::pair<int, int> KeyStringEdit::WordAround(int position) const {
  // Starting one unit further on makes a click right before a word pick that word: in "foo bar",
  // position 4 steps back from 5 to 4 and gives 4 to 7. Position 1 gives 0 to 4, and the loop
  // below trims the space to end at 3.
  const int start = PreviousPlace(std::min(position + 1, static_cast<int>(text_.size())), true);
  int end = NextPlace(start, true);
  while (end > position && end > 0 && text_[end - 1].isSpace()) --end;
  return {start, end};
}

// Painting, the text area and the size hints all build on this one option, so that the style gives
// them matching measures.
QStyleOptionFrame KeyStringEdit::FrameOption() const {
  QStyleOptionFrame option;
  option.initFrom(this);
  option.rect = contentsRect();
  option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
  option.state |= QStyle::State_Sunken;
  return option;
}

QRect KeyStringEdit::TextArea() const {
  const QStyleOptionFrame option = FrameOption();
  return style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
}

// Lays out the stretch around the caret and scrolls just enough to show the caret. first_ and
// first_offset_ remember the character at the box's left edge and how many of its pixels are
// hidden, which keeps the view steady when the stretch begins elsewhere than last time.
void KeyStringEdit::Relayout() {
  const int size = static_cast<int>(text_.size());
  const int width = TextArea().width() - 2 * kHorizontalMargin;
  // After a long jump the old first_ may lie far from the caret or past the end of the text.
  // Pulling it to within kReach units before the caret keeps the stretch short.
  first_ = std::clamp(first_, std::max(0, caret_ - kReach), caret_);
  for (;;) {
    // With the caret at 5000 and first_ at 4900 the stretch runs from 4488 to 5512, whatever the
    // length of the text.
    const int start = CodePointStart(text_, std::max(0, std::min(first_, caret_ - kReach)));
    const int end = CodePointStart(text_, std::min(size, std::max(first_, caret_) + kReach));
    layout_.setFont(font());
    layout_.setText(Shown(QStringView(text_).sliced(start, end - start)));
    layout_.setPreeditArea(preedit_.isEmpty() ? -1 : caret_ - start, preedit_);
    QList<QTextLayout::FormatRange> formats = preedit_formats_;
    // The input method counts its formats from the start of the composed text, the layout from the
    // start of the stretch.
    for (QTextLayout::FormatRange& range : formats) range.start += caret_ - start;
    layout_.setFormats(formats);
    QTextOption option;
    option.setTextDirection(Direction());
    layout_.setTextOption(option);
    layout_.beginLayout();
    QTextLine line = layout_.createLine();
    layout_.endLayout();
    laid_out_start_ = start;
    laid_out_end_ = end;
    // QLineEdit's scrolling, on the stretch laid out.
    const int used = qRound(line.naturalTextWidth()) + 1;
    const int caret_x = qRound(line.cursorToX(caret_ - start + PreeditCaret()));
    // The scroll is measured in pixels from the left of this stretch, so it is derived anew from
    // first_ on each pass.
    int scroll = qRound(line.cursorToX(first_ - start)) + first_offset_;
    if (start == 0 && end == size && used <= width) {
      // A text that fits starts at the side it reads from.
      scroll = Direction() == Qt::RightToLeft ? used - width + 1 : 0;
      first_ = 0;
      first_offset_ = 0;
      scroll_ = scroll;
      return;
    } else if (caret_x - scroll >= width) {
      // Puts the caret on the last visible pixel: with a width of 100 and caret_x at 250 the
      // scroll becomes 151, and the caret shows at 99.
      scroll = caret_x - width + 1;
    } else if (caret_x - scroll < 0) {
      scroll = caret_x;
    } else if (end == size && used - scroll < width) {
      // Leaves no gap behind the end of the text, for instance after a deletion or when the box
      // grows wider.
      scroll = used - width + 1;
    }
    // The text's end pulled its start into view beyond what was laid out; a stretch of
    // characters that take no room may only go so far.
    if (scroll < 0 && start > 0 && caret_ - start < 8 * kReach) {
      // The next pass begins up to kReach units earlier. The passes end once the scroll is no
      // longer negative, the stretch begins at 0, or it begins 4096 units or more before the
      // caret.
      first_ = std::max(0, start - kReach);
      first_offset_ = 0;
      continue;
    }
    scroll = std::max(0, scroll);
    // Splits the scroll into a character and a remainder: if the scroll is 47 and the character
    // there begins at 40, first_offset_ is 7, and the next call adds up to 47 again.
    first_ = start + line.xToCursor(scroll, QTextLine::CursorOnCharacter);
    first_offset_ = scroll - qRound(line.cursorToX(first_ - start));
    scroll_ = scroll;
    return;
  }
}

// As in QLineEdit, the text's own direction: that of its first letter. An empty box
// has the window's.
Qt::LayoutDirection KeyStringEdit::Direction() const {
  if (text_.isEmpty()) return layoutDirection();
  return right_to_left_ ? Qt::RightToLeft : Qt::LeftToRight;
}

// Draws the line Relayout left in layout_ without laying anything out, so a blink or an expose
// costs the same for a long text as for a short one.
void KeyStringEdit::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QStyleOptionFrame panel = FrameOption();
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
  const QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
  painter.setClipRect(area);
  const QFontMetrics metrics = fontMetrics();
  const QTextLine line = layout_.lineAt(0);
  // Characters from a substitute font can be taller than the box's own font, so the greater height
  // is used for centring.
  const int height = std::max(metrics.height(), metrics.boundingRect(layout_.text()).height());
  const int top = area.y() + (area.height() - height + 1) / 2;
  // Lifts the line by whatever its ascent exceeds the font's own, so that the baseline stays put
  // when taller characters come in.
  const QPoint origin(area.x() + kHorizontalMargin - scroll_,
                      top - (qRound(line.ascent()) - metrics.ascent()));
  painter.setPen(palette().text().color());
  QList<QTextLayout::FormatRange> selections;
  if (hasSelectedText()) {
    // The selection is cut to the stretch and counted from its start: units 0 to 100000 with 4488
    // to 5512 laid out become 0 to 1024.
    const int start = std::max(selectionStart(), laid_out_start_) - laid_out_start_;
    const int end = std::min(selectionEnd(), laid_out_end_) - laid_out_start_;
    if (start < end) {
      QTextLayout::FormatRange range;
      range.start = start;
      range.length = end - start;
      range.format.setBackground(palette().brush(QPalette::Highlight));
      range.format.setForeground(palette().brush(QPalette::HighlightedText));
      selections.append(range);
    }
  }
  layout_.draw(&painter, origin, selections, area);
  if (hasFocus() && caret_shown_) {
    layout_.drawCursor(&painter, origin, caret_ - laid_out_start_ + PreeditCaret(),
                       style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel, this));
  }
}

int KeyStringEdit::cursorPositionAt(const QPoint& point) const {
  const QRect area = TextArea();
  // Undoes the shift paintEvent applies to its origin: with the area at 3 and a scroll of 40, a
  // click at x 25 lies 60 pixels into the line.
  const int x = point.x() - area.x() - kHorizontalMargin + scroll_;
  const QTextLine line = layout_.lineAt(0);
  return laid_out_start_ + line.xToCursor(x, QTextLine::CursorBetweenCharacters);
}

// Gives an empty rectangle for a position outside the stretch laid out, and cuts one that is
// partly scrolled away to the visible area.
QRect KeyStringEdit::characterRect(int position) const {
  if (position < laid_out_start_ || position >= laid_out_end_) return {};
  const QTextLine line = layout_.lineAt(0);
  const QRect area = TextArea();
  const int left = qRound(line.cursorToX(position - laid_out_start_));
  const int right = qRound(line.cursorToX(NextPlace(position, false) - laid_out_start_));
  const int x = area.x() + kHorizontalMargin - scroll_;
  // In right-to-left text the next character lies to the left, so left can exceed right; the
  // smaller of the two and the absolute width cover both cases.
  const QRect shown(x + std::min(left, right), area.y(), std::abs(right - left), area.height());
  return shown.intersected(area);
}

// The table of actions is tried first, then Backspace, then typing. A key that none of them takes
// is ignored, which lets Qt offer it to the parent widget.
void KeyStringEdit::keyPressEvent(QKeyEvent* event) {
  if (const std::optional<KeyAction> action = KeyActionFor(*event)) {
    Do(*action);
  } else if (event->key() == Qt::Key_Backspace &&
             (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0) {
    // Backwards by one code point, not a whole grapheme: a combining mark typed by
    // mistake goes on its own.
    if (hasSelectedText()) {
      del();
    } else if (caret_ > 0) {
      // The unit before the caret may be the second half of a surrogate pair; stepping to the
      // pair's start removes both halves together.
      const int start = CodePointStart(text_, caret_ - 1);
      Replace(start, caret_, {}, start, By::User);
    }
  } else if (Typeable(*event)) {
    insert(event->text());
  } else {
    event->ignore();
    return;
  }
  event->accept();
  // On desktops with a primary selection, text selected by key is offered for middle-button
  // pasting, as it is after a mouse selection.
  if (hasSelectedText() && QGuiApplication::clipboard()->supportsSelection()) {
    QGuiApplication::clipboard()->setText(selectedText(), QClipboard::Selection);
  }
}

void KeyStringEdit::Do(KeyAction action) {
  const int end = static_cast<int>(text_.size());
  switch (action) {
    case KeyAction::Undo:
      return undo();
    case KeyAction::Redo:
      return redo();
    case KeyAction::SelectAll:
      return selectAll();
    case KeyAction::Copy:
      return copy();
    case KeyAction::Paste:
      return paste();
    case KeyAction::Cut:
      return cut();
    case KeyAction::DeleteToEnd:
      // Counts from the caret, so selected text that lies before the caret stays.
      return Replace(caret_, end, {}, caret_, By::User);
    case KeyAction::ToStart:
      return MoveTo(0, false);
    case KeyAction::ToEnd:
      return MoveTo(end, false);
    case KeyAction::SelectToStart:
      return MoveTo(0, true);
    case KeyAction::SelectToEnd:
      return MoveTo(end, true);
    case KeyAction::NextCharacter:
      return Step(true, false, false);
    case KeyAction::PreviousCharacter:
      return Step(false, false, false);
    case KeyAction::SelectNextCharacter:
      return Step(true, false, true);
    case KeyAction::SelectPreviousCharacter:
      return Step(false, false, true);
    case KeyAction::NextWord:
      return Step(true, true, false);
    case KeyAction::PreviousWord:
      return Step(false, true, false);
    case KeyAction::SelectNextWord:
      return Step(true, true, true);
    case KeyAction::SelectPreviousWord:
      return Step(false, true, true);
    case KeyAction::Delete:
      return del();
    case KeyAction::DeleteWordAfter:
      // The selection grown from the caret by a word, then taken, as QLineEdit does: the
      // character after the caret if that leaves none.
      MoveTo(NextPlace(caret_, true), true);
      return del();
    case KeyAction::DeleteWordBefore:
      MoveTo(PreviousPlace(caret_, true), true);
      // At the start of the text the move selects nothing, and del would then take the character
      // after the caret.
      if (hasSelectedText()) del();
      return;
  }
}

// An arrow step by character or word, moving or selecting; "next" is rightwards in
// left-to-right text.
void KeyStringEdit::Step(bool next, bool word, bool select) {
  // Turns a direction on the screen into one in the text. In right-to-left text a step to the
  // left, with next false, gives onwards true and goes to a higher position.
  const bool onwards = next == (Direction() == Qt::LeftToRight);
  // Without Shift, a character step from a selection goes to its end on that side.
  if (!word && !select && hasSelectedText()) {
    MoveTo(onwards ? selectionEnd() : selectionStart(), false);
  } else {
    MoveTo(onwards ? NextPlace(caret_, word) : PreviousPlace(caret_, word), select);
  }
}

// Qt sends ShortcutOverride before it tries the shortcuts; accepting it makes the key arrive as an
// ordinary key press instead.
bool KeyStringEdit::event(QEvent* event) {
  // The keys the box takes beat the window's shortcuts, as in QLineEdit.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (KeyActionFor(*key)) {
      key->accept();
      return true;
    }
    if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::ShiftModifier ||
        key->modifiers() == Qt::KeypadModifier) {
      // Qt's codes for character keys lie below Key_Escape and those for special keys from there
      // up, so the special keys the box wants are named one by one.
      if (key->key() < Qt::Key_Escape || key->key() == Qt::Key_Backspace ||
          key->key() == Qt::Key_Home || key->key() == Qt::Key_End || key->key() == Qt::Key_Left ||
          key->key() == Qt::Key_Right || key->key() == Qt::Key_Delete) {
        key->accept();
        return true;
      }
    }
  }
  return QWidget::event(event);
}

// The text being composed shows at the caret, underlined as the input method asks, but
// is no part of the text until committed. Input of any kind takes the selection's place.
void KeyStringEdit::inputMethodEvent(QInputMethodEvent* event) {
  const QString commit = event->commitString();
  // Compared with the old preedit_, so this must come before preedit_ is set below. An event that
  // merely moves the caret within the composed text is no input and leaves the selection alone.
  const bool input =
      !commit.isEmpty() || event->preeditString() != preedit_ || event->replacementLength() > 0;
  int start = selectionStart();
  int end = input ? selectionEnd() : start;
  if (event->replacementLength() > 0 || event->replacementStart() != 0) {
    // The replacement is counted from the caret: with the caret at 10, a start of -3 and a length
    // of 3 replace units 7 to 10. Clamping keeps a range that reaches outside the text within what
    // Replace accepts.
    start = std::clamp(caret_ + event->replacementStart(), 0, static_cast<int>(text_.size()));
    end = std::clamp(start + event->replacementLength(), start, static_cast<int>(text_.size()));
  }
  preedit_ = event->preeditString();
  preedit_caret_ = static_cast<int>(preedit_.size());
  preedit_formats_.clear();
  for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
    if (attribute.type == QInputMethodEvent::Cursor) preedit_caret_ = attribute.start;
    if (attribute.type == QInputMethodEvent::TextFormat) {
      const QTextCharFormat format = qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
      if (format.isValid()) preedit_formats_.append({attribute.start, attribute.length, format});
    }
  }
  // preedit_ already holds the new composition here, so the layout done inside Replace shows the
  // committed text and what is still being composed together.
  if (!commit.isEmpty() || start != end) {
    Replace(start, end, commit, start + static_cast<int>(commit.size()), By::User);
  }
  // Needed as well when nothing was committed, since the composed text takes up room in the line
  // although text_ did not change.
  Relayout();
  update();
  event->accept();
}

// Positions are told relative to the piece of text handed out, so all these answers must use the
// same `around`. With the caret at 5000 the piece begins at 4488, is at most 1024 units long, and
// the caret is at 512 in it.
QVariant KeyStringEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
  // The text around the caret only: the input method needs no megabytes.
  const int around = std::max(0, caret_ - kReach);
  switch (query) {
    case Qt::ImEnabled:
      return isEnabled();
    case Qt::ImCursorRectangle: {
      const QTextLine line = layout_.lineAt(0);
      const QRect area = TextArea();
      const int x = area.x() + kHorizontalMargin - scroll_ +
                    qRound(line.cursorToX(caret_ - laid_out_start_ + PreeditCaret()));
      return QRect(x, area.y(), 1, area.height());
    }
    case Qt::ImAnchorRectangle:
      return inputMethodQuery(Qt::ImCursorRectangle);
    case Qt::ImFont:
      return font();
    case Qt::ImCursorPosition:
      return caret_ - around;
    case Qt::ImAnchorPosition:
      // The anchor of a long selection can lie outside the piece, and is then reported at the
      // piece's nearer limit.
      return std::clamp(anchor_ - around, 0, 2 * kReach);
    case Qt::ImSurroundingText:
      return text_.mid(around, 2 * kReach);
    case Qt::ImCurrentSelection:
      // A selection of more than 512 units is reported as empty rather than copied.
      return hasSelectedText() && selectionEnd() - selectionStart() <= kReach ? selectedText()
                                                                              : QString();
    case Qt::ImMaximumTextLength:
      return std::numeric_limits<int>::max();
    case Qt::ImHints:
      return static_cast<int>(Qt::ImhNone);
    case Qt::ImReadOnly:
      return false;
    default:
      return QWidget::inputMethodQuery(query);
  }
}

// What an input method was composing goes in where it was composed, as in QLineEdit,
// before a click moves the caret away from it.
void KeyStringEdit::CommitComposition() {
  if (preedit_.isEmpty()) return;
  // Emptied before Replace lays out the line, which would otherwise show the composed text twice,
  // once as text and once as composition.
  const QString composed = std::exchange(preedit_, {});
  preedit_formats_.clear();
  QGuiApplication::inputMethod()->reset();
  Replace(caret_, caret_, composed, caret_ + static_cast<int>(composed.size()), By::User);
}

void KeyStringEdit::mousePressEvent(QMouseEvent* event) {
  CommitComposition();
  // The middle button pastes where it is pressed, as in QLineEdit.
  if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
    // Only the caret moves on the press; the paste itself follows in mouseReleaseEvent, at the
    // caret set here.
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  // A press soon after a double click and close to it is a triple click and takes the whole text.
  // The timer is invalidated so that a fourth press counts as a plain one again.
  if (last_double_click_.isValid() &&
      !last_double_click_.hasExpired(QGuiApplication::styleHints()->mouseDoubleClickInterval()) &&
      (event->position().toPoint() - double_click_at_).manhattanLength() <
          QApplication::startDragDistance()) {
    last_double_click_.invalidate();
    selectAll();
    return;
  }
  MoveTo(cursorPositionAt(event->position().toPoint()),
         event->modifiers().testFlag(Qt::ShiftModifier));
  // A value of 0 or more marks a drag that began with a plain press. Double and triple clicks do
  // not set it, so a small movement during them does not change what they selected.
  mouse_anchor_ = anchor_;
}

void KeyStringEdit::mouseMoveEvent(QMouseEvent* event) {
  if (!event->buttons().testFlag(Qt::LeftButton) || mouse_anchor_ < 0) return;
  MoveTo(cursorPositionAt(event->position().toPoint()), true);
}

void KeyStringEdit::mouseReleaseEvent(QMouseEvent* event) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (event->button() == Qt::LeftButton) {
    mouse_anchor_ = -1;
    if (hasSelectedText() && clipboard->supportsSelection()) {
      clipboard->setText(selectedText(), QClipboard::Selection);
    }
  } else if (event->button() == Qt::MiddleButton && clipboard->supportsSelection()) {
    PasteFrom(QClipboard::Selection);
  }
}

void KeyStringEdit::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasText()) event->acceptProposedAction();
}

// The caret follows a text dragged over the box, to show where it would go.
void KeyStringEdit::dragMoveEvent(QDragMoveEvent* event) {
  if (!event->mimeData()->hasText()) return;
  setCursorPosition(cursorPositionAt(event->position().toPoint()));
  event->acceptProposedAction();
}

void KeyStringEdit::dropEvent(QDropEvent* event) {
  const QString text = event->mimeData()->text();
  if (text.isEmpty()) return;
  // This also drops any selection, so insert adds the text at the pointer instead of replacing
  // what was selected.
  setCursorPosition(cursorPositionAt(event->position().toPoint()));
  insert(text);
  event->acceptProposedAction();
}

void KeyStringEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const auto [start, end] = WordAround(cursorPositionAt(event->position().toPoint()));
  setSelection(start, end - start);
  // Time and place are kept for mousePressEvent, which tells a triple click by them.
  last_double_click_.start();
  double_click_at_ = event->position().toPoint();
}

void KeyStringEdit::focusInEvent(QFocusEvent* event) {
  const Qt::FocusReason reason = event->reason();
  // Arriving by keyboard selects everything, ready to be typed over, unless a selection is still
  // there. A mouse click is left to place the caret itself.
  if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
       reason == Qt::ShortcutFocusReason) &&
      !hasSelectedText()) {
    selectAll();
  }
  RestartBlinking();
  update();
}

void KeyStringEdit::focusOutEvent(QFocusEvent* event) {
  // The selection outlives a switch to another window and an opening popup; the context menu needs
  // it for cut and copy.
  if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) {
    deselect();
  }
  blink_.stop();
  update();
}

void KeyStringEdit::contextMenuEvent(QContextMenuEvent* event) {
  // createStandardContextMenu leaves the menu to its caller; exec returns once the menu has
  // closed, and the menu is deleted then.
  const std::unique_ptr<QMenu> menu(createStandardContextMenu());
  menu->exec(event->globalPos());
}

void KeyStringEdit::resizeEvent(QResizeEvent*) { Relayout(); }

// A new font, style or direction changes widths and margins, so the line and its scroll must be
// worked out again before the next paint.
void KeyStringEdit::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange ||
      event->type() == QEvent::LayoutDirectionChange) {
    Relayout();
    update();
  }
  QWidget::changeEvent(event);
}

// The caret shows at once after every change and move, then blinks as the desktop sets;
// in a long text it stands still, since each blink repaints the box.
void KeyStringEdit::RestartBlinking() {
  caret_shown_ = true;
  const int flash =
      text_.size() > kBlinkingCaretLimit ? 0 : QGuiApplication::styleHints()->cursorFlashTime();
  if (hasFocus() && flash > 0) {
    // The flash time covers a full cycle of on and off, so a setting of 1000 ms flips the caret
    // every 500 ms. A flash time of 0 means a steady caret.
    blink_.start(flash / 2, this);
  } else {
    blink_.stop();
  }
  update();
}

void KeyStringEdit::timerEvent(QTimerEvent* event) {
  // Other timers of the widget go to the base class; just the blink timer flips the caret.
  if (event->timerId() != blink_.timerId()) return QWidget::timerEvent(event);
  caret_shown_ = !caret_shown_;
  update();
}

QSize KeyStringEdit::sizeHint() const {
  ensurePolished();
  const QFontMetrics metrics = fontMetrics();
  const int height = std::max(metrics.height(), 14) + 2 * kVerticalMargin;
  // Room for 17 letters x: at 8 pixels each that is 136, and 140 with both margins, before the
  // style adds its frame.
  const int width = metrics.horizontalAdvance(u'x') * 17 + 2 * kHorizontalMargin;
  const QStyleOptionFrame option = FrameOption();
  return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(width, height), this);
}

QSize KeyStringEdit::minimumSizeHint() const {
  ensurePolished();
  const QFontMetrics metrics = fontMetrics();
  const int height = metrics.height() + 2 * kVerticalMargin;
  // Room for the font's widest character, so that at least one always fits. Unlike in sizeHint,
  // the height has no lower bound of 14.
  const int width = metrics.maxWidth() + 2 * kHorizontalMargin;
  const QStyleOptionFrame option = FrameOption();
  return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(width, height), this);
}

}  // namespace quimbel
