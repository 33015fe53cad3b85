#include <QCheckBox>
#include <QMenuBar>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <chrono>

#include "form_fixture.h"
#include "ui/look/window_fonts.h"
#include "window_tests.h"

using quimbel::FormFixture;
using quimbel::SteadyClock;
using std::chrono::milliseconds;
using Start = quimbel::testing::RecordingClipPlayer::Start;

namespace {

// The moments handed over, counted from the first.
std::vector<SteadyClock::duration> FromFirst(const std::vector<Start>& starts) {
  std::vector<SteadyClock::duration> offsets;
  for (const Start& start : starts) offsets.push_back(start.moment - starts.front().moment);
  return offsets;
}

std::vector<SteadyClock::duration> Steps(std::initializer_list<int> ms) {
  std::vector<SteadyClock::duration> steps;
  for (int m : ms) steps.push_back(milliseconds(m));
  return steps;
}

// Clicks " OK " and returns the real time just before and after: the click counts
// from a moment in between.
std::pair<SteadyClock::time_point, SteadyClock::time_point> ClickOk(const FormFixture& f) {
  const SteadyClock::time_point before = SteadyClock::now();
  f.Click("Button17");
  return {before, SteadyClock::now()};
}

// The first key is due two form intervals after the click of " OK ".
bool FirstKeyIsDueAfterOk(const Start& first,
                          std::pair<SteadyClock::time_point, SteadyClock::time_point> ok) {
  return first.moment >= ok.first + milliseconds(150) &&
         first.moment <= ok.second + milliseconds(150);
}

// The player on real timers, driven by real clicks. However late the thread wakes,
// the moments handed to the sound service lie exactly on the nominal grid.
class TForm1PlayerTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { quimbel::LoadWindowFonts(); }

  void PlaysToTheEndAndShowsReset() {
    FormFixture f;
    QVERIFY(f.Ready());
    f.sound.observe = [&] { return f.Text("Label1").toStdString(); };
    f.Get<QCheckBox>("CheckBox1")->setChecked(false);
    for (const char* key : {"Button1", "Button2", "Button3"}) f.Click(key);
    QCOMPARE(f.Text("Label3"), QStringLiteral("3"));

    const auto ok = ClickOk(f);
    QCOMPARE(f.Text("Button18"), QStringLiteral("Stop"));
    QVERIFY(f.Timer1().Enabled());
    QTRY_COMPARE_WITH_TIMEOUT(f.Text("Button18"), QStringLiteral("Reset"), 5000);

    QCOMPARE(f.sound.Clips(), (std::vector<std::string>{"s1", "s2", "s3"}));
    std::vector<std::string> positions;
    for (const auto& start : f.sound.starts) positions.push_back(start.seen);
    QCOMPARE(positions, (std::vector<std::string>{"1", "2", "3"}));
    QVERIFY(FirstKeyIsDueAfterOk(f.sound.starts[0], ok));
    QCOMPARE(FromFirst(f.sound.starts), Steps({0, 200, 400}));
    for (const Start& start : f.sound.starts) QVERIFY(start.called >= start.moment);
    QCOMPARE(f.Text("Label1"), QStringLiteral("0"));
    QVERIFY(!f.Timer1().Enabled());
    QVERIFY(!f.Timer2().Enabled());
    QVERIFY(!f.State().Playing);
  }

  // The thread is held up on purpose: inside the handler that starts key 1, or by a
  // zero-timer right after it. Keys held up still count from their grid time, the
  // tick that fell due meanwhile comes once, and the keys after are back on the grid.
  void LateThreadKeepsTheGrid_data() {
    QTest::addColumn<bool>("in_handler");
    QTest::addColumn<int>("hold_ms");
    QTest::addColumn<int>("late_keys");  // how many keys are handed over late
    QTest::addRow("tick late, in the handler") << true << 130 << 0;
    QTest::addRow("key late, in the handler") << true << 230 << 1;
    QTest::addRow("key late, zero-timer") << false << 230 << 1;
    QTest::addRow("longer than a step, zero-timer") << false << 430 << 2;
  }
  void LateThreadKeepsTheGrid() {
    QFETCH(bool, in_handler);
    QFETCH(int, hold_ms);
    QFETCH(int, late_keys);
    FormFixture f;
    QVERIFY(f.Ready());
    QTest::keyClicks(f.Get("Edit1"), "1234");
    const auto hold = [hold_ms] { QThread::msleep(static_cast<unsigned long>(hold_ms)); };
    f.sound.observe = [&] {
      if (f.sound.starts.empty()) {  // key 1, not yet recorded
        if (in_handler) {
          hold();
        } else {
          QTimer::singleShot(0, hold);
        }
      }
      return f.Text("Label1").toStdString();
    };
    const auto ok = ClickOk(f);
    QTRY_COMPARE_WITH_TIMEOUT(f.Text("Button18"), QStringLiteral("Reset"), 5000);

    QCOMPARE(f.sound.Clips(), (std::vector<std::string>{"s1", "s2", "s3", "s4"}));
    std::vector<std::string> positions;
    for (const auto& start : f.sound.starts) positions.push_back(start.seen);
    QCOMPARE(positions, (std::vector<std::string>{"1", "2", "3", "4"}));
    QVERIFY(FirstKeyIsDueAfterOk(f.sound.starts[0], ok));
    QCOMPARE(FromFirst(f.sound.starts), Steps({0, 200, 400, 600}));
    // The hold really made these keys late: 30 ms past their moment at least.
    for (int i = 1; i <= late_keys; ++i) {
      const Start& late = f.sound.starts[static_cast<std::size_t>(i)];
      QVERIFY(late.called - late.moment >= milliseconds(30));
    }
  }

  void ShortTonesAndLowerCaseKeys() {
    FormFixture f;
    QVERIFY(f.Ready());
    QTest::keyClicks(f.Get("Edit1"), "abcd");
    f.Click("RadioButton1");
    const auto ok = ClickOk(f);
    QCOMPARE(f.Text("Edit1"), QStringLiteral("ABCD"));
    QTRY_COMPARE_WITH_TIMEOUT(f.Text("Button18"), QStringLiteral("Reset"), 5000);
    QCOMPARE(f.sound.Clips(), (std::vector<std::string>{"ksa", "ksb", "ksc", "ksd"}));
    QCOMPARE(FromFirst(f.sound.starts), Steps({0, 100, 200, 300}));
    QVERIFY(FirstKeyIsDueAfterOk(f.sound.starts[0], ok));
    QCOMPARE(f.Timer1().Interval(), 50);
    QCOMPARE(f.Timer2().Interval(), 50);
  }

  void StopLeavesTheTextAndResetClearsIt() {
    FormFixture f;
    QVERIFY(f.Ready());
    QTest::keyClicks(f.Get("Edit1"), "123456789");
    f.Click("Button17");
    QTRY_VERIFY_WITH_TIMEOUT(f.sound.starts.size() >= 2, 5000);
    f.Click("Button18");
    QCOMPARE(f.Text("Button18"), QStringLiteral("Reset"));
    QCOMPARE(f.Text("Label1"), QStringLiteral("0"));
    QCOMPARE(f.Text("Edit1"), QStringLiteral("123456789"));
    const std::size_t played = f.sound.starts.size();
    QTest::qWait(500);
    QCOMPARE(f.sound.starts.size(), played);

    f.Click("Button18");
    QCOMPARE(f.Text("Edit1"), QString());
    QCOMPARE(f.Text("Label3"), QStringLiteral("0"));
    QCOMPARE(f.Text("Button18"), QStringLiteral("Reset"));
  }

  void EmptyTextStopsSilently() {
    FormFixture f;
    QVERIFY(f.Ready());
    const auto ok = std::chrono::steady_clock::now();
    f.Click("Button17");
    QCOMPARE(f.Text("Button18"), QStringLiteral("Stop"));
    QTRY_COMPARE_WITH_TIMEOUT(f.Text("Button18"), QStringLiteral("Reset"), 5000);
    QVERIFY(std::chrono::steady_clock::now() - ok >= milliseconds(150));
    QVERIFY(f.sound.starts.empty());
  }

  // From the last key of a pass to the first of the next: the 500 ms wait and one
  // interval, counted on the grid however long the thread really slept.
  void RepeatPausesBetweenPasses_data() {
    QTest::addColumn<bool>("long_tones");
    QTest::addColumn<int>("gap");
    QTest::addRow("100 ms") << true << 600;
    QTest::addRow("50 ms") << false << 550;
  }
  void RepeatPausesBetweenPasses() {
    QFETCH(bool, long_tones);
    QFETCH(int, gap);
    FormFixture f;
    QVERIFY(f.Ready());
    QTest::keyClicks(f.Get("Edit1"), "7");
    if (!long_tones) f.Click("RadioButton1");
    f.Click("CheckBox2");
    const auto ok = ClickOk(f);
    QTRY_VERIFY_WITH_TIMEOUT(f.sound.starts.size() >= 3, 10000);
    f.Click("Button18");
    QCOMPARE(f.Text("Button18"), QStringLiteral("Reset"));
    QVERIFY(FirstKeyIsDueAfterOk(f.sound.starts[0], ok));
    const std::vector<SteadyClock::duration> offsets = FromFirst(f.sound.starts);
    for (std::size_t i = 0; i < offsets.size(); ++i) {
      QCOMPARE(offsets[i], SteadyClock::duration(milliseconds(gap * static_cast<int>(i))));
    }
  }

  // A key's own tone is not on the player's grid: it sounds at once, without the lead.
  void KeyClickSoundsAtOnce() {
    FormFixture f;
    QVERIFY(f.Ready());
    f.Click("Button5");
    QCOMPARE(f.sound.Clips(), std::vector<std::string>{"s5"});
    QVERIFY(f.sound.starts[0].moment == quimbel::kAsSoonAsPossible);
  }

  void KeysAddedDuringPlaybackArePlayed() {
    FormFixture f;
    QVERIFY(f.Ready());
    f.Get<QCheckBox>("CheckBox1")->setChecked(false);
    QTest::keyClicks(f.Get("Edit1"), "12");
    f.Click("Button17");
    f.Click("Button9");
    QCOMPARE(f.Text("Label3"), QStringLiteral("3"));
    QTRY_COMPARE_WITH_TIMEOUT(f.Text("Button18"), QStringLiteral("Reset"), 5000);
    QCOMPARE(f.sound.Clips(), (std::vector<std::string>{"s1", "s2", "s9"}));
  }

  void PlayerGoesOnBehindTheWebBox() {
    FormFixture f;
    QVERIFY(f.Ready());
    QTest::keyClicks(f.Get("Edit1"), "1");
    f.Click("CheckBox2");
    f.Click("Button17");
    bool seen_box = false;
    bool played_behind = false;
    QTimer::singleShot(0, [&] {
      seen_box = QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; });
      if (!seen_box) return;
      const std::size_t before = f.sound.starts.size();
      played_behind = QTest::qWaitFor([&] { return f.sound.starts.size() >= before + 2; }, 5000);
      QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape);
    });
    f.form.Help1Click();
    QVERIFY(seen_box);
    QVERIFY(played_behind);
    QCOMPARE(f.Text("Button18"), QStringLiteral("Stop"));
    f.Click("Button18");
  }
};

}  // namespace

QUIMBEL_WINDOW_TEST(TForm1PlayerTest, Widgets)
#include "tform1_player_test.moc"
