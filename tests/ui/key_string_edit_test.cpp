// The key-string box as the user works it: keys over code points, graphemes and words,
// the pointer, the context menu and input methods; a long text drawn as the stretch
// that shows; and the text as a screen reader reads and edits it.
#include <QAccessible>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>

#include "form_fixture.h"
#include "ui/look/window_fonts.h"
#include "window_tests.h"

using quimbel::FormFixture;
using quimbel::KeyStringEdit;

namespace {

// One repeat is 16 characters, so 20 repeats make 320 and 60,000 make 960,000.
QString Repeated(int count) { return QStringLiteral("1234567890*#ABCD").repeated(count); }

// The end of the selection where the caret does not stand. With 0-2 selected and the caret at 0
// the anchor is 2; with nothing selected anchor and caret are the same position.
int AnchorOf(const KeyStringEdit* edit) {
  if (!edit->hasSelectedText()) return edit->cursorPosition();
  return edit->selectionStart() == edit->cursorPosition() ? edit->selectionEnd()
                                                          : edit->selectionStart();
}

// Meant for a position that shows at the moment: a character scrolled out of the box has no valid
// rectangle, and its centre would be no place to click.
QPoint CentreOf(KeyStringEdit* edit, int position) {
  return edit->characterRect(position).center();
}

}  // namespace

// Every test that touches the box builds its own form, so text, selection and composition start
// fresh. The clipboard belongs to the whole application and outlives a form, so a test that
// depends on it fills it first.
class KeyStringEditTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before the other slots, so the fonts are loaded before any form is built and its
  // characters are measured or grabbed.
  void initTestCase() { quimbel::LoadWindowFonts(); }

  // Each row: the text, where the selection starts and where the caret stands, the
  // keys pressed; the text, anchor and caret left.
  void Keys_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("left");
    QTest::addColumn<int>("left_anchor");
    QTest::addColumn<int>("left_caret");
    // Positions count UTF-16 units. The emoji is one code point in two units, at 1 and 2, so the
    // final "2" is at 3 and a caret at 2 would split the emoji. In the accent text the "e" is at 1
    // and its combining mark, a code point of its own, at 2.
    const QString emoji = QStringLiteral("1\U0001F6002");
    const QString accent = QStringLiteral("1e\u03012");
    QTest::newRow("Left steps over an emoji")
        << emoji << 3 << 3 << QKeySequence(Qt::Key_Left) << emoji << 1 << 1;
    QTest::newRow("Backspace takes the whole emoji")
        << emoji << 3 << 3 << QKeySequence(Qt::Key_Backspace) << QStringLiteral("12") << 1 << 1;
    QTest::newRow("Delete takes a letter with its accent")
        << accent << 1 << 1 << QKeySequence(Qt::Key_Delete) << QStringLiteral("12") << 1 << 1;
    // Backspace and Delete differ on purpose in these rows: Delete at 1 removes the whole
    // grapheme, two code points, while Backspace at 3 removes just the code point before the caret
    // and leaves the bare "e" with the caret at 2.
    QTest::newRow("Backspace takes the accent alone")
        << accent << 3 << 3 << QKeySequence(Qt::Key_Backspace) << QStringLiteral("1e2") << 2 << 2;
    QTest::newRow("Ctrl+Right stops before * and #")
        << QStringLiteral("12*#AB CD") << 0 << 0 << QKeySequence(QStringLiteral("Ctrl+Right"))
        << QStringLiteral("12*#AB CD") << 2 << 2;
    // The commas make three key presses, played one after another; a QKeySequence holds at most
    // four. The first stops at 2 as in the row above, and the other two carry the caret over "*#",
    // "AB" and the space to 7, where "CD" starts.
    QTest::newRow("three Ctrl+Right pass them and the space")
        << QStringLiteral("12*#AB CD") << 0 << 0
        << QKeySequence(QStringLiteral("Ctrl+Right, Ctrl+Right, Ctrl+Right"))
        << QStringLiteral("12*#AB CD") << 7 << 7;
    QTest::newRow("Ctrl+Left") << QStringLiteral("12 AB") << 5 << 5
                               << QKeySequence(QStringLiteral("Ctrl+Left"))
                               << QStringLiteral("12 AB") << 3 << 3;
    // The space between the words stays, so three characters are left and the caret is at 3.
    QTest::newRow("Ctrl+Backspace takes the word before")
        << QStringLiteral("12 34") << 5 << 5 << QKeySequence(QStringLiteral("Ctrl+Backspace"))
        << QStringLiteral("12 ") << 3 << 3;
    QTest::newRow("Shift+Home selects back to the start")
        << QStringLiteral("1234") << 2 << 2 << QKeySequence(QStringLiteral("Shift+Home"))
        << QStringLiteral("1234") << 2 << 0;
    QTest::newRow("Shift+End selects on to the end")
        << QStringLiteral("1234") << 1 << 1 << QKeySequence(QStringLiteral("Shift+End"))
        << QStringLiteral("1234") << 1 << 4;
    // With a selection, a plain arrow drops it and goes to its edge and does not step from the
    // caret: the caret at 3 goes to 1, not to 2. The next row mirrors this with the caret at the
    // left end.
    QTest::newRow("Left leaves a selection at its start")
        << QStringLiteral("1234") << 1 << 3 << QKeySequence(Qt::Key_Left) << QStringLiteral("1234")
        << 1 << 1;
    QTest::newRow("Right leaves a selection at its end")
        << QStringLiteral("1234") << 3 << 1 << QKeySequence(Qt::Key_Right) << QStringLiteral("1234")
        << 3 << 3;
    QTest::newRow("Shift+Right grows the selection")
        << QStringLiteral("1234") << 1 << 2 << QKeySequence(QStringLiteral("Shift+Right"))
        << QStringLiteral("1234") << 1 << 3;
    // "23" gives way to the "9", and the caret stands after the new character, at 2.
    QTest::newRow("a key replaces the selection")
        << QStringLiteral("1234") << 1 << 3 << QKeySequence(Qt::Key_9) << QStringLiteral("194") << 2
        << 2;
    QTest::newRow("Ctrl+A, Delete")
        << QStringLiteral("1234") << 2 << 2 << QKeySequence(QStringLiteral("Ctrl+A, Del"))
        << QString() << 0 << 0;
  }
  void Keys() {
    QFETCH(QString, text);
    QFETCH(int, anchor);
    QFETCH(int, caret);
    QFETCH(QKeySequence, keys);
    FormFixture f;
    QVERIFY(f.Ready());
    auto* edit = f.Get<KeyStringEdit>("Edit1");
    edit->setText(text);
    // The length is signed so that the caret can stand before the anchor: anchor 3 and caret 1
    // give -2. Equal values give length 0, which places the caret and selects nothing.
    edit->setSelection(anchor, caret - anchor);
    QTest::keySequence(edit, keys);
    QTEST(edit->text(), "left");
    QFETCH(int, left_anchor);
    QFETCH(int, left_caret);
    // Caret and anchor are checked apart because the selected range alone does not tell its
    // direction: 2 to 0 and 0 to 2 cover the same characters, but the next Shift+arrow would move
    // a different end.
    QCOMPARE(edit->cursorPosition(), left_caret);
    QCOMPARE(AnchorOf(edit), left_anchor);
  }

  void CutCopyAndPaste() {
    FormFixture f;
    QVERIFY(f.Ready());
    auto* edit = f.Get<KeyStringEdit>("Edit1");
    edit->setText(QStringLiteral("1234"));
    edit->setSelection(0, 2);
    QTest::keySequence(edit, QKeySequence::Cut);
    QCOMPARE(edit->text(), QStringLiteral("34"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("12"));
    // The cut leaves the caret at 0, where pasting would just restore "1234". From the end the
    // paste gives "3412", which shows that the text went in at the caret.
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keySequence(edit, QKeySequence::Paste);
    QCOMPARE(edit->text(), QStringLiteral("3412"));
    edit->setSelection(1, 2);
    QTest::keySequence(edit, QKeySequence::Copy);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("41"));
  }

  // However long the text, the box shows what a short text with the same stretch
  // around the caret shows, pixel for pixel.
  void ALongTextLooksAsItsShownStretch() {
    FormFixture f;
    QVERIFY(f.Ready());
    auto* edit = f.Get<KeyStringEdit>("Edit1");
    const QString long_text = Repeated(60'000);
    const QString stretch = Repeated(20);
    edit->setText(stretch);
    edit->setCursorPosition(0);
    // The reference pictures come from the same box as the long text's, so size, font and state
    // match and only the text differs. This one is for the caret at the start.
    const QImage start = edit->grab().toImage();
    // The caret is left where setText puts it, and the view is at the end of the text. The long
    // text below ends in the same 641 characters, the repeats on both sides of the "X" included,
    // so both must draw alike.
    edit->setText(stretch + QStringLiteral("X") + stretch);
    const QImage end = edit->grab().toImage();
    edit->setText(long_text);
    edit->setCursorPosition(0);
    QCOMPARE(edit->grab().toImage(), start);
    edit->setText(long_text + QStringLiteral("X") + stretch);
    QCOMPARE(edit->grab().toImage(), end);
    // The first of over 960,000 characters is far out of view here, so it has no rectangle.
    QVERIFY(!edit->characterRect(0).isValid());
  }

  void ThePointerPlacesTheCaretWhereItShows() {
    FormFixture f;
    QVERIFY(f.Ready());
    auto* edit = f.Get<KeyStringEdit>("Edit1");
    // The tail gives the positions used below, counted back from the end: "2" is size - 7, "A"
    // size - 5, "B" size - 4 and "D" size - 1. The long run before it makes the pointer work on
    // scrolled text.
    const QString text = Repeated(60'000) + QStringLiteral("12 AB*CD");
    const int size = static_cast<int>(text.size());
    edit->setText(text);
    // A click on the left half of a character puts the caret before it.
    const QRect b = edit->characterRect(size - 4);
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(b.left() + 1, b.center().y()));
    QCOMPARE(edit->cursorPosition(), size - 4);
    // Two pixels left of the centre of "2" is its left half, so the anchor falls before it. The
    // move ends right of the centre of "D", so the caret falls after it and both characters are
    // selected.
    QTest::mousePress(edit, Qt::LeftButton, {}, CentreOf(edit, size - 7) - QPoint(2, 0));
    QTest::mouseMove(edit, CentreOf(edit, size - 1) + QPoint(4, 0));
    QTest::mouseRelease(edit, Qt::LeftButton, {}, CentreOf(edit, size - 1) + QPoint(4, 0));
    QCOMPARE(edit->selectedText(), QStringLiteral("2 AB*CD"));
    // The word found around "A" ends at the space on one side and at the "*" on the other.
    QTest::mouseDClick(edit, Qt::LeftButton, {}, CentreOf(edit, size - 5));
    QCOMPARE(edit->selectedText(), QStringLiteral("AB"));
    // A third click soon after selects everything.
    QTest::mouseClick(edit, Qt::LeftButton, {}, CentreOf(edit, size - 5));
    QCOMPARE(edit->selectedText(), text);
  }

  void TheContextMenuOffersWhatApplies() {
    FormFixture f;
    QVERIFY(f.Ready());
    auto* edit = f.Get<KeyStringEdit>("Edit1");
    // Paste is expected to be enabled, so the clipboard has to hold text whatever ran before.
    QApplication::clipboard()->setText(QStringLiteral("5"));
    // The text is typed, which gives Undo something to take back; nothing has been undone yet, so
    // Redo is expected to be disabled.
    QTest::keyClicks(edit, "1234");
    edit->setSelection(0, 2);
    // The caller owns the menu, so it is deleted when the test ends.
    const std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
    QStringList items;
    for (const QAction* action : menu->actions()) {
      // An action's text may carry a shortcut after a tab and an ampersand before its mnemonic
      // letter. Both are dropped, so "Cu&t" with its shortcut is compared as "Cut+" when enabled
      // and "Cut-" when not.
      const QString caption = action->text().section(u'\t', 0, 0).remove(u'&');
      items << (action->isSeparator() ? QStringLiteral("|")
                                      : caption + (action->isEnabled() ? "+" : "-"));
    }
    QCOMPARE(items, QStringList({"Undo+", "Redo-", "|", "Cut+", "Copy+", "Paste+", "Delete+", "|",
                                 "Select All+"}));
  }

  void AnInputMethodCommitsOverTheSelection() {
    FormFixture f;
    QVERIFY(f.Ready());
    auto* edit = f.Get<KeyStringEdit>("Edit1");
    edit->setText(QStringLiteral("1234"));
    edit->setSelection(1, 2);
    // The event goes straight to the box, so no input method has to run. The commit replaces "23":
    // the caret ends after the "é", at 2, and the length label falls from 4 to 3.
    QInputMethodEvent event;
    event.setCommitString(QStringLiteral("é"));
    QApplication::sendEvent(edit, &event);
    QCOMPARE(edit->text(), QStringLiteral("1é4"));
    QCOMPARE(edit->cursorPosition(), 2);
    QCOMPARE(f.Text("Label3"), QStringLiteral("3"));
  }

  // What an input method composes shows at the caret and is no part of the text until
  // committed; an event that brings no input leaves the selection.
  void AnInputMethodComposesAtTheCaret() {
    FormFixture f;
    QVERIFY(f.Ready());
    auto* edit = f.Get<KeyStringEdit>("Edit1");
    edit->setText(QStringLiteral("1ab2"));
    edit->setCursorPosition(3);
    // The picture the composition has to match: "ab" between "1" and "2", with the caret after it
    // at 3.
    const QImage composed = edit->grab().toImage();
    edit->setText(QStringLiteral("12"));
    edit->setSelection(0, 2);
    // It has neither composed nor committed text. Treating it as a commit of an empty string would
    // delete the selected "12".
    QInputMethodEvent nothing;
    QApplication::sendEvent(edit, &nothing);
    QCOMPARE(edit->selectedText(), QStringLiteral("12"));
    edit->setCursorPosition(1);
    // The empty attribute list asks for no formatting of the composed text, so it can be compared
    // with the plain picture. The text and the length label still count two characters.
    QInputMethodEvent composing(QStringLiteral("ab"), {});
    QApplication::sendEvent(edit, &composing);
    QCOMPARE(edit->text(), QStringLiteral("12"));
    QCOMPARE(f.Text("Label3"), QStringLiteral("2"));
    QCOMPARE(edit->grab().toImage(), composed);
    // A commit event has no composed text of its own, so it ends the composition as it inserts
    // "ab". If the composition stayed, the last picture would show the letters twice.
    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("ab"));
    QApplication::sendEvent(edit, &committed);
    QCOMPARE(edit->text(), QStringLiteral("1ab2"));
    QCOMPARE(edit->cursorPosition(), 3);
    QCOMPARE(edit->grab().toImage(), composed);
  }

  // A click while composing puts the composed text in where it began; the click then
  // places the caret.
  void AClickCommitsTheComposition() {
    FormFixture f;
    QVERIFY(f.Ready());
    auto* edit = f.Get<KeyStringEdit>("Edit1");
    edit->setText(QStringLiteral("12345"));
    edit->setCursorPosition(2);
    QInputMethodEvent composing(QStringLiteral("é"), {});
    QApplication::sendEvent(edit, &composing);
    // The point is the left edge of the first character, two pixels down. The composed "é" must go
    // in at 2 before the caret moves; the other order would give "é12345".
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->characterRect(0).topLeft() + QPoint(0, 2));
    QCOMPARE(edit->text(), QStringLiteral("12é345"));
    QCOMPARE(edit->cursorPosition(), 0);
  }

  // The input method is told where the caret now shows, to place its candidate window.
  void TheInputMethodFollowsTheCaret() {
    FormFixture f;
    QVERIFY(f.Ready());
    auto* edit = f.Get<KeyStringEdit>("Edit1");
    edit->setFocus();
    QTest::keyClicks(edit, "1234");
    QList<int> lefts;
    // The input method object lives as long as the application, so the connection is tied to this
    // local. Being declared after the list, it is destroyed first, and no later signal can write
    // to a list that is gone.
    const QObject listening;
    connect(QGuiApplication::inputMethod(), &QInputMethod::cursorRectangleChanged, &listening,
            [&lefts] { lefts << QGuiApplication::inputMethod()->cursorRectangle().toRect().x(); });
    // Listening began after the typing, so just these three keys are recorded. The caret goes to
    // 0, then 1, then 2 once the "5" is in, hence three notices with growing x; a missed or
    // doubled notice changes the count.
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_Right);
    QTest::keyClicks(edit, "5");
    QCOMPARE(lefts.size(), 3);
    QVERIFY2(lefts[0] < lefts[1] && lefts[1] < lefts[2], qPrintable(QDebug::toString(lefts)));
    // The box answers in its own coordinates while the input method's rectangle is in the
    // window's, so the box's answer is mapped to the form before the two are compared.
    QCOMPARE(
        lefts[2],
        edit->mapTo(&f.form, edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().topLeft()).x());
  }

  // A text dropped from another program goes where it is dropped.
  void ADroppedTextGoesWhereDropped() {
    FormFixture f;
    QVERIFY(f.Ready());
    auto* edit = f.Get<KeyStringEdit>("Edit1");
    edit->setText(QStringLiteral("1234"));
    QMimeData data;
    data.setText(QStringLiteral("AB"));
    // The left edge of the "3" at index 2, so the drop falls between "2" and "3".
    const QPoint at = edit->characterRect(2).topLeft() + QPoint(0, 2);
    // Qt offers a drop to a widget that has accepted the drag, so the enter event comes first and
    // its acceptance is checked. Both events only point to the data, which has to outlive them.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(edit, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(edit, &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(edit->text(), QStringLiteral("12AB34"));
  }

  // What a screen reader reads and edits; what it is told of changes is read on the real
  // bus (e2e.big_paste).
  void AReaderReadsAndEditsTheText() {
    FormFixture f;
    QVERIFY(f.Ready());
    auto* edit = f.Get<KeyStringEdit>("Edit1");
    QTest::keyClicks(edit, "1abc2");
    edit->setSelection(1, 3);
    // Qt keeps and deletes this interface, so the test must not.
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(edit);
    QCOMPARE(box->role(), QAccessible::EditableText);
    QCOMPARE(box->text(QAccessible::Name), QStringLiteral("Secuencia"));
    QCOMPARE(box->textInterface()->text(1, 4), QStringLiteral("abc"));
    int start = 0;
    int end = 0;
    box->textInterface()->selection(0, &start, &end);
    // The end is exclusive: three characters from 1 are reported as 1 and 4, the same bounds that
    // read "abc" above.
    QCOMPARE(std::pair(start, end), std::pair(1, 4));
    // Replaces the range from 0 up to 1, the "1", through the accessibility interface and not by
    // keys. The length stays 5, and the label has to agree with the text after such an edit too.
    box->editableTextInterface()->replaceText(0, 1, QStringLiteral("7"));
    QCOMPARE(edit->text(), QStringLiteral("7abc2"));
    QCOMPARE(f.Text("Label3"), QStringLiteral("5"));
  }
};

QUIMBEL_WINDOW_TEST(KeyStringEditTest, Widgets)
#include "key_string_edit_test.moc"
