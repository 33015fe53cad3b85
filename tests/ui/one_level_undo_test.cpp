// One level of undo in the key-string box, from the keyboard and the context menu.
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>

#include "form_fixture.h"
#include "ui/key_string_box/key_string_edit.h"
#include "ui/look/window_fonts.h"
#include "window_tests.h"

using quimbel::FormFixture;

namespace {

void Paste(quimbel::KeyStringEdit* edit, const QString& text) {
  QApplication::clipboard()->setText(text);
  QTest::keySequence(edit, QKeySequence::Paste);
  QCoreApplication::processEvents();
}

enum class Item { Undo, Redo, Paste };  // the first, second and sixth item of the box's menu

// Opens the box's context menu and triggers `item`; returns whether it was enabled.
bool FromContextMenu(quimbel::KeyStringEdit* edit, Item item) {
  bool enabled = false;
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    QAction* action = menu->actions().value(item == Item::Undo ? 0 : item == Item::Redo ? 1 : 5);
    menu->close();
    enabled = action && action->isEnabled();
    if (enabled) action->trigger();
  });
  QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                          edit->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(edit, &event);
  return enabled;
}

// The rows of a test done once from the keyboard and once from the context menu.
void FromKeyboardAndMenu() {
  QTest::addColumn<bool>("menu");
  QTest::newRow("keyboard") << false;
  QTest::newRow("context menu") << true;
}

}  // namespace

class OneLevelUndoTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    quimbel::LoadWindowFonts();
    QApplication::setApplicationName(QStringLiteral("Quimbel"));
  }

  void UndoesTheLastChangeOnly_data() { FromKeyboardAndMenu(); }
  void UndoesTheLastChangeOnly() {
    QFETCH(bool, menu);
    FormFixture f;
    QVERIFY(f.Ready());
    auto* edit = f.Get<quimbel::KeyStringEdit>("Edit1");
    const auto undo = [&] {
      if (menu) return FromContextMenu(edit, Item::Undo);
      QTest::keySequence(edit, QKeySequence::Undo);
      return true;
    };
    QTest::keyClicks(edit, "123");  // typing, one change
    edit->selectAll();
    Paste(edit, QStringLiteral("4567"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), QStringLiteral("456"));

    QSignalSpy changes(edit, &quimbel::KeyStringEdit::textChanged);
    QVERIFY(undo());
    QCOMPARE(edit->text(), QStringLiteral("4567"));
    QCOMPARE(changes.count(), 1);  // the player hears of it
    QCOMPARE(f.Text("Label3"), QStringLiteral("4"));
    // That was the one level; undoing again brings the change back.
    if (menu) {
      QVERIFY(!FromContextMenu(edit, Item::Undo));
      QVERIFY(FromContextMenu(edit, Item::Redo));
    } else {
      QTest::keySequence(edit, QKeySequence::Undo);
    }
    QCOMPARE(edit->text(), QStringLiteral("456"));

    // The paste before it stays out of reach.
    for (int attempt = 0; attempt < 3; ++attempt) {
      undo();
      QVERIFY(edit->text() == QStringLiteral("4567") || edit->text() == QStringLiteral("456"));
    }
  }

  void UndoRestoresTheSelection() {
    FormFixture f;
    QVERIFY(f.Ready());
    auto* edit = f.Get<quimbel::KeyStringEdit>("Edit1");
    QTest::keyClicks(edit, "1234");
    edit->setSelection(1, 2);
    Paste(edit, QStringLiteral("99"));
    QCOMPARE(edit->text(), QStringLiteral("1994"));
    QTest::keySequence(edit, QKeySequence::Undo);
    QCOMPARE(edit->text(), QStringLiteral("1234"));
    QCOMPARE(edit->selectedText(), QStringLiteral("23"));
  }

  void TypingIsOneChange() {
    FormFixture f;
    QVERIFY(f.Ready());
    auto* edit = f.Get<quimbel::KeyStringEdit>("Edit1");
    QTest::keyClicks(edit, "12");
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClicks(edit, "ab");  // a new run: the caret moved
    QCOMPARE(edit->text(), QStringLiteral("1ab2"));
    QTest::keySequence(edit, QKeySequence::Undo);
    QCOMPARE(edit->text(), QStringLiteral("12"));
  }

  // What the program sets cannot be undone, as on the classic desktop; the user's next
  // change can, as in a fresh window.
  void AProgramChangeLeavesNothingToUndo_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("set");  // the text the button leaves
    QTest::newRow("key button") << "Button3"
                                << "ab13";
    QTest::newRow(" OK ") << "Button17"
                          << "AB1";
    QTest::newRow("Borra") << "Button18"
                           << "";
  }
  void AProgramChangeLeavesNothingToUndo() {
    QFETCH(QString, button);
    QFETCH(QString, set);
    FormFixture f;
    QVERIFY(f.Ready());
    auto* edit = f.Get<quimbel::KeyStringEdit>("Edit1");
    QTest::keyClicks(edit, "ab1");
    f.Click(button);
    QCOMPARE(edit->text(), set);
    QTest::keySequence(edit, QKeySequence::Undo);
    QCOMPARE(edit->text(), set);
    QVERIFY(!FromContextMenu(edit, Item::Undo));
    QCOMPARE(edit->text(), set);

    // Typed where the typing before the button stopped: a change of its own.
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, "8");
    QCOMPARE(edit->text(), set + u'8');
    QTest::keySequence(edit, QKeySequence::Undo);
    QCOMPARE(edit->text(), set);
    QVERIFY(FromContextMenu(edit, Item::Redo));
    QCOMPARE(edit->text(), set + u'8');
  }

  // A paste, from the keyboard or the context menu, is one change, whole.
  void PasteIsOneChange_data() { FromKeyboardAndMenu(); }
  void PasteIsOneChange() {
    QFETCH(bool, menu);
    FormFixture f;
    QVERIFY(f.Ready());
    auto* edit = f.Get<quimbel::KeyStringEdit>("Edit1");
    QTest::keyClicks(edit, "1234");
    edit->setSelection(1, 2);
    QApplication::clipboard()->setText(QStringLiteral("a\r\nb"));
    QSignalSpy changes(edit, &quimbel::KeyStringEdit::textChanged);
    if (menu) {
      QVERIFY(FromContextMenu(edit, Item::Paste));
    } else {
      QTest::keySequence(edit, QKeySequence::Paste);
    }
    QCOMPARE(edit->text(), QStringLiteral("1a\r\nb4"));
    QCOMPARE(edit->cursorPosition(), 5);
    QCOMPARE(changes.count(), 1);
    QTest::keyClicks(edit, "5");  // a change of its own
    QTest::keySequence(edit, QKeySequence::Undo);
    QCOMPARE(edit->text(), QStringLiteral("1a\r\nb4"));
    QTest::keySequence(edit, QKeySequence::Undo);
    QTest::keySequence(edit, QKeySequence::Undo);
    QCOMPARE(edit->text(), QStringLiteral("1a\r\nb4"));
  }

  // Of several large pastes only the last can be undone.
  void PastesKeepOneLevel() {
    FormFixture f;
    QVERIFY(f.Ready());
    auto* edit = f.Get<quimbel::KeyStringEdit>("Edit1");
    for (int paste = 0; paste < 3; ++paste) {
      edit->selectAll();
      Paste(edit, QString(100'000, QChar(u'0' + paste)));
    }
    QTest::keySequence(edit, QKeySequence::Undo);
    QCOMPARE(edit->text(), QString(100'000, u'1'));
  }
};

QUIMBEL_WINDOW_TEST(OneLevelUndoTest, Widgets)
#include "one_level_undo_test.moc"
