// The menu bar from the keyboard: Alt and F10 open it, and going back by keyboard
// leaves the edit box's text, caret and selection as they were.
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>

#include "form_fixture.h"
#include "ui/key_string_box/key_string_edit.h"
#include "ui/look/window_fonts.h"
#include "window_tests.h"

using quimbel::FormFixture;

// Both tests follow one path: the key goes to the edit box, focus must land on the menu bar, a key
// sent to the bar leaves it, and typing then shows where input goes.
class MenuBarKeysTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    quimbel::LoadWindowFonts();
    QApplication::setApplicationName(QStringLiteral("Quimbel"));
  }

  void TheMenuAndBackKeepsTheSelection_data() {
    QTest::addColumn<int>("menu_key");
    QTest::addColumn<bool>("open_box");
    QTest::addColumn<int>("selection_start");
    QTest::addColumn<int>("selection_length");  // negative: the caret at the start
    QTest::addColumn<QString>("typed");         // replacing the selection
    // Each of the two keys gets the same four rows, so a difference between Alt and F10 shows up
    // by name.
    for (const auto& [key, name] : {std::pair{Qt::Key_Alt, "Alt"}, std::pair{Qt::Key_F10, "F10"}}) {
      const QByteArray n(name);
      QTest::newRow(n + ", Esc, all selected") << int(key) << false << 0 << 4 << "9";
      // In "1234", a start of 3 and a length of -2 select "23" with the caret at 1; typing 9 then
      // leaves "194".
      QTest::newRow(n + ", Esc, selected backwards") << int(key) << false << 3 << -2 << "194";
      QTest::newRow(n + ", Esc, caret only") << int(key) << false << 2 << 0 << "12934";
      QTest::newRow(n + ", Web box") << int(key) << true << 0 << 4 << "9";
    }
  }
  void TheMenuAndBackKeepsTheSelection() {
    QFETCH(int, menu_key);
    QFETCH(bool, open_box);
    QFETCH(int, selection_start);
    QFETCH(int, selection_length);
    QFETCH(QString, typed);
    FormFixture f;
    QVERIFY(f.Ready());
    auto* edit = f.Get<quimbel::KeyStringEdit>("Edit1");
    QTest::keyClicks(edit, "1234");
    if (selection_length == 0) {
      edit->setCursorPosition(selection_start);
    } else {
      edit->setSelection(selection_start, selection_length);
    }
    // Read before the menu key is sent, so the later comparison is with the state the user left.
    const QString selected = edit->selectedText();
    const int caret = edit->cursorPosition();

    QTest::keyClick(edit, Qt::Key(menu_key));
    QCOMPARE(QApplication::focusWidget(), f.form.menuBar());
    if (open_box) {
      bool opened = false;
      // Queued before Return is sent, because the box runs its own event loop and keyClick comes
      // back only once the box has closed. QVERIFY in the lambda leaves only the lambda, so
      // `opened` carries the result out to the test.
      QTimer::singleShot(0, [&] {
        QVERIFY(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }));
        opened = true;
        QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape);
      });
      QTest::keyClick(f.form.menuBar(), Qt::Key_Return);
      QVERIFY(opened);
    } else {
      QTest::keyClick(f.form.menuBar(), Qt::Key_Escape);
    }
    // Asks the form for its own focus child, which does not depend on the window being active, and
    // retries while events are still being handled.
    QTRY_COMPARE(f.form.focusWidget(), edit);
    QCOMPARE(edit->text(), QStringLiteral("1234"));
    QCOMPARE(edit->selectedText(), selected);
    QCOMPARE(edit->cursorPosition(), caret);
    // A selection can be reported correctly and still not be in effect, so a typed 9 has to
    // replace it.
    QTest::keyClicks(edit, "9");
    QCOMPARE(edit->text(), typed);
  }

  // F10 again closes the bar, as Alt does.
  void F10TwiceGoesBack() {
    FormFixture f;
    QVERIFY(f.Ready());
    auto* edit = f.Get<quimbel::KeyStringEdit>("Edit1");
    QTest::keyClicks(edit, "12");
    QTest::keyClick(edit, Qt::Key_F10);
    QCOMPARE(QApplication::focusWidget(), f.form.menuBar());
    QTest::keyClick(f.form.menuBar(), Qt::Key_F10);
    QCOMPARE(QApplication::focusWidget(), edit);
    // The 3 must land after "12": had the return selected the whole text, only "3" would be left.
    QTest::keyClicks(edit, "3");
    QCOMPARE(edit->text(), QStringLiteral("123"));
  }
};

QUIMBEL_WINDOW_TEST(MenuBarKeysTest, Widgets)
#include "menu_bar_keys_test.moc"
