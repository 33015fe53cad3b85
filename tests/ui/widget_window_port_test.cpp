/*
 * Checks the window port against real Qt controls without building the form. Each test makes its
 * own PortFixture, acts on one side, the port or a widget, and reads the result on the other. Key
 * text is tested for how it is counted and when its change signal comes, captions and choices for
 * reaching the right control, and the blocking wait for keeping timer handlers from running.
 */
#include "ui/widget_window_port.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "ui/key_string_box/key_string_edit.h"
#include "ui/qt_timer.h"
#include "window_tests.h"

using quimbel::Caption;
using quimbel::Choice;

namespace {

// The port over bare widgets, as the window would hand them over.
struct PortFixture {
  // Parent of the widgets below, which it deletes. Being declared first it is destroyed last,
  // after the port and timers; the port comes last because its initialiser uses everything above
  // it.
  QWidget window;
  quimbel::KeyStringEdit* edit1 = new quimbel::KeyStringEdit(&window);
  QLabel* label1 = new QLabel(QStringLiteral("0"), &window);
  QLabel* label3 = new QLabel(QStringLiteral("0"), &window);
  QPushButton* button18 = new QPushButton(QStringLiteral("Borra"), &window);
  QCheckBox* check_box2 = new QCheckBox(&window);
  QRadioButton* radio_button1 = new QRadioButton(&window);
  QRadioButton* radio_button2 = new QRadioButton(&window);
  quimbel::SteadyStepClock clock;
  quimbel::QtTimer timer1{clock, 75, [] {}};
  quimbel::QtTimer timer2{clock, 75, [] {}};
  quimbel::WidgetWindowPort port{
      {edit1, label1, label3, button18, check_box2, radio_button1, radio_button2},
      timer1,
      timer2,
      clock};
};

}  // namespace

class WidgetWindowPortTest : public QObject {
  Q_OBJECT

 private slots:
  // `second` is the code point expected at position 2. The emoji row is four UTF-16 units in the
  // QString but three code points, so a count of units would give 4.
  void KeyTextCountsCodePoints_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("second");
    QTest::newRow("keys") << "12AB" << 4 << int('2');
    QTest::newRow("latin-1 letter") << "1é3" << 3 << 0xE9;
    QTest::newRow("outside the BMP") << "1\U0001F600#" << 3 << 0x1F600;
    QTest::newRow("empty") << "" << 0 << 0;
  }
  void KeyTextCountsCodePoints() {
    QFETCH(QString, text);
    QFETCH(int, length);
    QFETCH(int, second);
    PortFixture f;
    f.edit1->setText(text);  // as if typed: the port follows the box
    QCOMPARE(f.port.KeyTextLength(), length);
    QCOMPARE(f.port.KeyText().size(), std::size_t(length));
    // KeyAt() counts from 1. The empty row has no second key, so its 0 is not compared.
    if (length >= 2) QCOMPARE(int(f.port.KeyAt(2)), second);
  }

  void SetKeyTextRaisesOneChangeBeforeReturning() {
    PortFixture f;
    int length_seen = -1;
    int changes = 0;
    QObject::connect(f.edit1, &quimbel::KeyStringEdit::textChanged, [&] {
      ++changes;
      // Read inside the handler, so the port must already report the new length when the signal
      // arrives.
      length_seen = f.port.KeyTextLength();
    });
    f.port.SetKeyText(U"12\U0001F600");
    QCOMPARE(changes, 1);
    QCOMPARE(length_seen, 3);
    QCOMPARE(f.edit1->text(), QString::fromUcs4(U"12\U0001F600"));
  }

  void SettingTheSameTextRaisesNoChange() {
    PortFixture f;
    f.port.SetKeyText(U"123");
    // Attached after the first text is set, so that change is not counted.
    QSignalSpy changes(f.edit1, &quimbel::KeyStringEdit::textChanged);
    f.port.SetKeyText(U"123");
    QCOMPARE(changes.count(), 0);
    f.port.SetKeyText(U"");
    QCOMPARE(changes.count(), 1);
    f.port.SetKeyText(U"");
    QCOMPARE(changes.count(), 1);
  }

  void LongPastedTextIsKeptWhole() {
    PortFixture f;
    std::u32string text(1'000'000, U'5');
    // A different last key shows that the end was neither cut off nor shifted.
    text.back() = U'D';
    f.port.SetKeyText(text);
    QCOMPARE(f.port.KeyTextLength(), 1'000'000);
    QCOMPARE(f.port.KeyAt(1'000'000), U'D');
    QCOMPARE(f.port.KeyAt(1), U'5');
  }

  void LabelsGrowToTheRight() {
    PortFixture f;
    f.label3->move(105, 18);
    f.port.SetCaption(Caption::Label3, "7");
    const QRect one_digit = f.label3->geometry();
    f.port.SetCaption(Caption::Label3, "1234");
    QCOMPARE(f.label3->text(), QStringLiteral("1234"));
    QCOMPARE(f.label3->pos(), QPoint(105, 18));
    QVERIFY(f.label3->width() > one_digit.width());
  }

  void CaptionsReachTheirControls() {
    PortFixture f;
    f.port.SetCaption(Caption::Label1, "12");
    f.port.SetCaption(Caption::Button18, "Stop");
    QCOMPARE(f.label1->text(), QStringLiteral("12"));
    QCOMPARE(f.button18->text(), QStringLiteral("Stop"));
    // Still the fixture's text: neither caption went to the wrong label.
    QCOMPARE(f.label3->text(), QStringLiteral("0"));
  }

  void ChoicesReadTheirControls() {
    PortFixture f;
    f.radio_button2->setChecked(true);
    QVERIFY(!f.port.IsChecked(Choice::CheckBox2));
    QVERIFY(f.port.IsChecked(Choice::RadioButton2));
    QVERIFY(!f.port.IsChecked(Choice::RadioButton1));
    f.check_box2->setChecked(true);
    // Radio buttons under one parent exclude each other, so this also clears radio_button2, while
    // the check box stays set.
    f.radio_button1->setChecked(true);
    QVERIFY(f.port.IsChecked(Choice::CheckBox2));
    QVERIFY(f.port.IsChecked(Choice::RadioButton1));
    QVERIFY(!f.port.IsChecked(Choice::RadioButton2));
  }

  void BlockingWaitHoldsTheThread() {
    PortFixture f;
    int ticks = 0;
    // Due about ten times during the wait; a wait that processed events would let it tick.
    quimbel::QtTimer timer(f.clock, 10, [&] { ++ticks; });
    timer.SetEnabled(true);
    QElapsedTimer clock;
    clock.start();
    f.port.BlockingWait(100);
    QVERIFY(clock.elapsed() >= 100);
    QCOMPARE(ticks, 0);
  }
};

QUIMBEL_WINDOW_TEST(WidgetWindowPortTest, Widgets)
#include "widget_window_port_test.moc"
