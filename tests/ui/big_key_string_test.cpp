#include <string>
#include <vector>

#include "form_fixture.h"
#include "ui/key_string_box/key_string_edit.h"
#include "window_tests.h"

using quimbel::FormFixture;

namespace {

constexpr int kLength = 1'000'000;
constexpr int kSteps = 300;

// A pasted key string of a million characters: the player steps through it in order,
// one key per step, and shows each position. The steps are driven by calling the timer
// handlers, so the real timers never get the chance to tick.
class BigKeyStringTest : public QObject {
  Q_OBJECT

 private slots:
  void StepsFollowTheKeyString_data() {
    QTest::addColumn<QString>("length_button");
    QTest::addColumn<QString>("set_prefix");
    QTest::newRow("100 ms") << "RadioButton2"
                            << "s";
    QTest::newRow("50 ms") << "RadioButton1"
                           << "ks";
  }

  void StepsFollowTheKeyString() {
    QFETCH(QString, length_button);
    QFETCH(QString, set_prefix);
    FormFixture f;
    QVERIFY(f.Ready());
    f.Click(length_button);
    f.sound.observe = [&] { return f.Text("Label1").toStdString(); };

    // Lower-case letters among the keys: " OK " has to upper-case the whole string.
    const QString pattern = QStringLiteral("1234567890*#abcd");
    const std::vector<std::string> digits = {"1", "2", "3", "4", "5", "6", "7", "8",
                                             "9", "0", "e", "f", "a", "b", "c", "d"};
    QString text(kLength, u' ');
    for (int i = 0; i < kLength; ++i) text[i] = pattern[i % pattern.size()];
    f.Get<quimbel::KeyStringEdit>("Edit1")->setText(text);
    QCOMPARE(f.Text("Label3"), QStringLiteral("1000000"));

    f.Click("Button17");
    QCOMPARE(f.Text("Edit1"), text.toUpper());
    for (int step = 0; step < kSteps; ++step) {
      f.form.Timer1Timer();
      f.form.Timer2Timer();
    }

    QCOMPARE(f.sound.starts.size(), std::size_t{kSteps});
    for (int i = 0; i < kSteps; ++i) {
      const auto& start = f.sound.starts[static_cast<std::size_t>(i)];
      QCOMPARE(start.clip, set_prefix.toStdString() + digits[i % digits.size()]);
      QCOMPARE(start.seen, std::to_string(i + 1));
    }
    QCOMPARE(f.Text("Label1"), QString::number(kSteps));
    QCOMPARE(f.State().KeyIndex, kSteps);
    QCOMPARE(f.State().KeyCount, kLength);
    QCOMPARE(f.Text("Button18"), QStringLiteral("Stop"));
  }
};

}  // namespace

QUIMBEL_WINDOW_TEST(BigKeyStringTest, Widgets)
#include "big_key_string_test.moc"
