/*
 * Drives the form with simulated clicks and key events and checks what comes out: the key string
 * in Edit1, its length in Label3, and the clips that the fixture's sound object records. Each test
 * function builds its own FormFixture and waits for Ready() before the first input, so no text,
 * check or sound carries over from one row to the next. The _data functions supply the rows for
 * the test of the same name. Tests that press OK also press Button18 to stop before the form goes
 * away.
 */
#include <QCheckBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyleHints>

#include "form_fixture.h"
#include "sequencer/key_table.h"
#include "ui/look/window_fonts.h"
#include "window_tests.h"

using quimbel::FormFixture;

namespace {

// The timer events a widget gets: its caret's blinks.
struct TimerCount : QObject {
  // Watches through an event filter, so the widget needs no subclass. Declare it after the form
  // fixture, so that it is destroyed before the widget it watches.
  explicit TimerCount(QObject* watched) { watched->installEventFilter(this); }
  // Returning false passes the event on, so the caret goes on blinking while it is being counted.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Timer) ++count;
    return false;
  }
  int count = 0;
};

}  // namespace

class TForm1KeysTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    quimbel::LoadWindowFonts();
    QApplication::setApplicationName(QStringLiteral("Quimbel"));
  }

  void KeyButtonAppendsAndSounds_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("clip");
    // The rows come from the program's own key table, so a key added there is tested without a
    // change here.
    for (const quimbel::KeyRow& row : quimbel::KeyTable) {
      // The table's texts are passed with their length, so they need not end in a null character.
      const QString button = QString::fromLatin1(row.button.data(), row.button.size());
      QTest::newRow(qPrintable(button))
          << button << QString(QChar(row.key))
          << QString::fromLatin1(row.long_clip.data(), row.long_clip.size());
    }
  }
  void KeyButtonAppendsAndSounds() {
    QFETCH(QString, button);
    QFETCH(QString, key);
    QFETCH(QString, clip);
    FormFixture f;
    QVERIFY(f.Ready());
    f.Click(button);
    QCOMPARE(f.Text("Edit1"), key);
    QCOMPARE(f.Text("Label3"), QStringLiteral("1"));
    // The whole list is compared, so one click must start exactly one clip, the long one of this
    // key.
    QCOMPARE(f.sound.Clips(), std::vector<std::string>{clip.toStdString()});

    // "50 ms" does not matter: the keys always sound their 100 ms tone.
    f.Click("RadioButton1");
    f.Click(button);
    QCOMPARE(f.Text("Edit1"), key + key);
    // The same long clip must be the latest one although the other duration is now checked.
    QCOMPARE(f.sound.Clips().back(), clip.toStdString());

    // Without "Sonidos" the key is appended silently.
    f.Click("CheckBox1");
    f.Click(button);
    QCOMPARE(f.Text("Edit1"), key + key + key);
    QCOMPARE(f.Text("Label3"), QStringLiteral("3"));
    // Three clicks but two starts: the first two sounded, the third came after the sounds were
    // switched off.
    QCOMPARE(f.sound.starts.size(), std::size_t{2});
    QVERIFY(!f.Timer1().Enabled());  // the keys leave the player alone
    QCOMPARE(f.Text("Label1"), QStringLiteral("0"));
  }

  void KeyAppendsAtTheEndWhateverTheSelection() {
    FormFixture f;
    QVERIFY(f.Ready());
    auto* edit = f.Get<quimbel::KeyStringEdit>("Edit1");
    QTest::keyClicks(edit, "1234");
    // With "12" selected, an ordinary insertion would replace it and give "534". The expected
    // "12345" shows that the key ignores the selection.
    edit->setSelection(0, 2);
    f.Click("Button5");
    QCOMPARE(f.Text("Edit1"), QStringLiteral("12345"));
    // An insertion at the caret would give "1D2345"; the key must still go to the end.
    edit->setCursorPosition(1);
    f.form.Button16Click();
    QCOMPARE(f.Text("Edit1"), QStringLiteral("12345D"));
    QCOMPARE(f.Text("Label3"), QStringLiteral("6"));
  }

  void TypedText_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("lower-case letters stay") << "ab1"
                                             << "ab1";
    QTest::newRow("anything counts") << "1 $E#"
                                     << "1 $E#";
    // The emoji takes two UTF-16 units, so the QString has length 4, but the window must count 3
    // characters.
    QTest::newRow("non-ASCII counts once") << "1é\U0001F600"
                                           << "1é\U0001F600";
  }
  void TypedText() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    FormFixture f;
    QVERIFY(f.Ready());
    // One event is sent for each code point, so the two halves of a surrogate pair arrive together
    // in one text, as from a real keyboard.
    for (char32_t character : typed.toUcs4()) {
      QTest::sendKeyEvent(QTest::Click, f.Get("Edit1"), Qt::Key_unknown,
                          QString::fromUcs4(&character, 1), {});
    }
    QCOMPARE(f.Text("Edit1"), shown);
    // The count is compared in code points. QString::size() would give 4 for the last row and not
    // match.
    QCOMPARE(f.Text("Label3"), QString::number(shown.toUcs4().size()));
    QVERIFY(f.sound.starts.empty());
  }

  void DeletingEverythingByHandShowsZero() {
    FormFixture f;
    QVERIFY(f.Ready());
    auto* edit = f.Get<quimbel::KeyStringEdit>("Edit1");
    QTest::keyClicks(edit, "123");
    // Everything goes in one deletion, so the count must fall from 3 straight to 0, in the label
    // and in the state alike.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(f.Text("Label3"), QStringLiteral("0"));
    QCOMPARE(f.State().KeyCount, 0);
  }

  void PasteIsOneChange() {
    FormFixture f;
    QVERIFY(f.Ready());
    auto* edit = f.Get<quimbel::KeyStringEdit>("Edit1");
    const QString pasted(40'000, u'7');
    // The spy counts signals, so 1 means that the 40,000 characters arrive as a single change. One
    // signal for each character would make long pastes very slow.
    QSignalSpy changes(edit, &quimbel::KeyStringEdit::textChanged);
    edit->insert(pasted);  // what a paste does
    QCOMPARE(changes.count(), 1);
    QCOMPARE(f.Text("Label3"), QStringLiteral("40000"));  // no 32767 limit
  }

  void OkOnUpperCaseTextRaisesNoChange() {
    FormFixture f;
    QVERIFY(f.Ready());
    QTest::keyClicks(f.Get("Edit1"), "12AB");
    // The spy is made after the typing, so its four changes are not counted and any signal seen
    // comes from OK. Text already in upper case must not be set again.
    QSignalSpy changes(f.Get<quimbel::KeyStringEdit>("Edit1"),
                       &quimbel::KeyStringEdit::textChanged);
    f.Click("Button17");
    QCOMPARE(changes.count(), 0);
    QCOMPARE(f.Text("Label3"), QStringLiteral("4"));
    f.Click("Button18");  // stop
  }

  void TabbingIntoTheBoxSelectsItsText() {
    FormFixture f;
    QVERIFY(f.Ready());
    QTest::keyClicks(f.Get("Edit1"), "1234");
    // Puts the focus just after the box in the tab order, so that one step back enters Edit1 by
    // keyboard. The selection is tied to that way in.
    f.Get("Button1")->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(f.Get("Button1"), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), f.Get("Edit1"));
    QCOMPARE(f.Get<quimbel::KeyStringEdit>("Edit1")->selectedText(), QStringLiteral("1234"));
    // The text is still selected, so the typed character replaces all of it and the count falls
    // from 4 to 1.
    QTest::keyClicks(f.Get("Edit1"), "9");
    QCOMPARE(f.Text("Edit1"), QStringLiteral("9"));
    QCOMPARE(f.Text("Label3"), QStringLiteral("1"));
  }

  void TypingOutsideTheBoxAddsNothing() {
    FormFixture f;
    QVERIFY(f.Ready());
    // The digits go to a focused check box. The form must not pass them on to the key string.
    f.Get("CheckBox2")->setFocus();
    QTest::keyClicks(f.Get("CheckBox2"), "123");
    QCOMPARE(f.Text("Edit1"), QString());
  }

  // Alt with a letter is a command on the classic desktop, never typing.
  void AltWithACharacterTypesNothing_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Alt+W") << "w" << int(Qt::AltModifier);
    QTest::newRow("Alt+Shift+W") << "W" << int(Qt::AltModifier | Qt::ShiftModifier);
    QTest::newRow("Alt+1") << "1" << int(Qt::AltModifier);
  }
  void AltWithACharacterTypesNothing() {
    QFETCH(QString, typed);
    QFETCH(int, modifiers);
    FormFixture f;
    QVERIFY(f.Ready());
    QTest::keyClicks(f.Get("Edit1"), "12");
    // Qt's key codes for letters are those of the capitals, so "w" is sent as Key_W with the text
    // "w". The text is sent on purpose: the box has to refuse it because of Alt, not because it is
    // empty.
    QTest::sendKeyEvent(QTest::Click, f.Get("Edit1"), Qt::Key(typed.toUpper().at(0).unicode()),
                        typed, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(f.Text("Edit1"), QStringLiteral("12"));
    QCOMPARE(f.Text("Label3"), QStringLiteral("2"));
    // AltGr, which types the third character of a key, still types.
    QTest::sendKeyEvent(QTest::Click, f.Get("Edit1"), Qt::Key_At, QStringLiteral("@"),
                        Qt::GroupSwitchModifier);
    QCOMPARE(f.Text("Edit1"), QStringLiteral("12@"));
  }

  // All four arrows move the check through the radio group, round from either end.
  void ArrowsMoveThroughTheRadioGroup_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");
    // With two buttons in the group each arrow leads to the other one, so going back from the
    // first or on from the second has to wrap round. Four keys from two starting points make eight
    // rows.
    for (const int key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right}) {
      const QString name = QKeySequence(key).toString();
      QTest::addRow("100 ms, %s", qPrintable(name)) << "RadioButton2" << key << "RadioButton1";
      QTest::addRow("50 ms, %s", qPrintable(name)) << "RadioButton1" << key << "RadioButton2";
    }
  }
  void ArrowsMoveThroughTheRadioGroup() {
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, to);
    FormFixture f;
    QVERIFY(f.Ready());
    f.Click(from);
    // The key goes to the widget that has the focus, so the starting button is given it
    // explicitly. Afterwards focus and check must have moved together.
    f.Get(from)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f.Get(from), Qt::Key(key));
    QCOMPARE(QApplication::focusWidget(), f.Get(to));
    QVERIFY(f.Get<QRadioButton>(to)->isChecked());
    QVERIFY(!f.Get<QRadioButton>(from)->isChecked());
  }

  void KeyButtonsWorkWithSpaceAndEnter_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("space") << int(Qt::Key_Space);
    QTest::newRow("enter") << int(Qt::Key_Return);
  }
  void KeyButtonsWorkWithSpaceAndEnter() {
    QFETCH(int, key);
    FormFixture f;
    QVERIFY(f.Ready());
    // The button is worked from the keyboard alone, and must add its key just as a mouse click
    // does.
    f.Get("Button9")->setFocus();
    QTest::keyClick(f.Get("Button9"), Qt::Key(key));
    QCOMPARE(f.Text("Edit1"), QStringLiteral("9"));
  }

  // A check box toggles, and a radio button becomes the checked one, when clicked
  // anywhere in its rectangle.
  void TheWholeControlAnswersAClick_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("other");  // the other radio button of the group
    QTest::newRow("Sonidos") << "CheckBox1" << QSize(86, 17) << QString();
    QTest::newRow("repeat") << "CheckBox2" << QSize(79, 17) << QString();
    QTest::newRow("50 ms") << "RadioButton1" << QSize(49, 17) << "RadioButton2";
    QTest::newRow("100 ms") << "RadioButton2" << QSize(63, 17) << "RadioButton1";
  }
  void TheWholeControlAnswersAClick() {
    QFETCH(QString, control);
    QFETCH(QSize, size);
    QFETCH(QString, other);
    FormFixture f;
    QVERIFY(f.Ready());
    auto* button = f.Get<QAbstractButton>(control);
    // The size is checked first, since the points clicked below are taken from the rectangle.
    QCOMPARE(button->size(), size);
    const QRect r = button->rect();
    // QRect's corners lie inside it: for 86 by 17 the bottom right is 85,16, the last pixel that
    // must still answer. The middles of the bottom and right edges are tried too.
    for (const QPoint point :
         {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight(),
          QPoint(r.center().x(), r.bottom()), QPoint(r.right(), r.center().y())}) {
      // A checked radio button stays checked when clicked, so the other one is checked before each
      // click to make a change visible.
      if (!other.isEmpty()) f.Get<QAbstractButton>(other)->setChecked(true);
      const bool before = button->isChecked();
      QTest::mouseClick(button, Qt::LeftButton, {}, point);
      // A check box must differ from its state before the click, which alternates over the six
      // points. A radio button only has to end up checked.
      QVERIFY2(
          button->isChecked() != before || (!other.isEmpty() && button->isChecked()),
          qPrintable(
              QStringLiteral("a click at %1,%2 changed nothing").arg(point.x()).arg(point.y())));
    }
  }

  // Each blink repaints the whole text: a long key string keeps its caret still, and the
  // desktop's blinking is left as it is.
  void ALongKeyStringStopsTheCaretBlinking() {
    FormFixture f;
    QVERIFY(f.Ready());
    const int blinking = QGuiApplication::styleHints()->cursorFlashTime();
    // A flash time of 0 means no blinking on this desktop, and the test could then not tell the
    // two cases apart.
    QVERIFY(blinking > 0);
    auto* edit = f.Get<quimbel::KeyStringEdit>("Edit1");
    // Only a focused box has a blinking caret.
    edit->setFocus();
    TimerCount blinks(edit);
    // Counts afresh over one full flash time, in which the caret goes off and on again, so a
    // blinking caret gives at least one timer event.
    const auto blinks_in_a_flash = [&] {
      blinks.count = 0;
      QTest::qWait(blinking);
      return blinks.count;
    };
    // One character over the limit stops the blinking. The Backspace then brings the text to
    // exactly the limit, where it must start again, so both sides of the boundary are tested.
    edit->setText(QString(quimbel::kBlinkingCaretLimit + 1, u'1'));
    QCOMPARE(blinks_in_a_flash(), 0);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QVERIFY(blinks_in_a_flash() > 0);
    QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), blinking);
  }

  // A held key arrives as repeated presses (with releases between them on X), all
  // marked as repeats: still one press, so one click.
  void AHeldKeyIsOneClick_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::newRow("key button, space") << "Button9" << int(Qt::Key_Space);
    QTest::newRow("key button, enter") << "Button9" << int(Qt::Key_Return);
    QTest::newRow("OK, enter") << "Button17" << int(Qt::Key_Enter);
    QTest::newRow("check box, space") << "CheckBox1" << int(Qt::Key_Space);
    QTest::newRow("radio button, space") << "RadioButton1" << int(Qt::Key_Space);
  }
  void AHeldKeyIsOneClick() {
    QFETCH(QString, control);
    QFETCH(int, key);
    FormFixture f;
    QVERIFY(f.Ready());
    auto* button = f.Get<QAbstractButton>(control);
    button->setFocus();
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    // sendEvent delivers at once and leaves the event with the caller, so a local event is enough.
    // The flag marks it as an automatic repeat.
    const auto send = [&](QEvent::Type type, bool repeat) {
      QKeyEvent event(type, key, Qt::NoModifier, QString(), repeat);
      QApplication::sendEvent(button, &event);
    };
    // One real press, 20 repeated pairs of release and press, then one real release. If the
    // repeats counted as presses of their own there could be 21 clicks instead of 1.
    send(QEvent::KeyPress, false);
    for (int repeat = 0; repeat < 20; ++repeat) {
      send(QEvent::KeyRelease, true);
      send(QEvent::KeyPress, true);
    }
    send(QEvent::KeyRelease, false);
    QCOMPARE(clicks.count(), 1);
    if (control == QStringLiteral("Button17")) f.Click("Button18");  // stop
  }
};

QUIMBEL_WINDOW_TEST(TForm1KeysTest, Widgets)
#include "tform1_keys_test.moc"
