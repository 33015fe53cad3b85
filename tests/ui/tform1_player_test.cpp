#include <QCheckBox>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <chrono>

#include "form_fixture.h"
#include "ui/window_fonts.h"

using quimbel::FormFixture;
using std::chrono::milliseconds;

namespace {

std::vector<milliseconds> GapsBetweenStarts(const quimbel::RecordingClipPlayer& sound) {
  std::vector<milliseconds> gaps;
  for (std::size_t i = 1; i < sound.starts.size(); ++i) {
    gaps.push_back(std::chrono::floor<milliseconds>(sound.starts[i].at - sound.starts[i - 1].at));
  }
  return gaps;
}

// The player on real timers, driven by real clicks. Timers tick late, never early, so
// each figure checked here is a lower bound that any machine keeps.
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

    const auto ok = std::chrono::steady_clock::now();
    f.Click("Button17");
    QCOMPARE(f.Text("Button18"), QStringLiteral("Stop"));
    QVERIFY(f.form.Timer1.Enabled());
    QTRY_COMPARE_WITH_TIMEOUT(f.Text("Button18"), QStringLiteral("Reset"), 5000);

    QCOMPARE(f.sound.Clips(), (std::vector<std::string>{"s1", "s2", "s3"}));
    std::vector<std::string> positions;
    for (const auto& start : f.sound.starts) positions.push_back(start.seen);
    QCOMPARE(positions, (std::vector<std::string>{"1", "2", "3"}));
    QVERIFY(f.sound.starts[0].at - ok >= milliseconds(150));  // two form intervals of 75
    for (milliseconds gap : GapsBetweenStarts(f.sound)) QVERIFY(gap >= milliseconds(199));
    QCOMPARE(f.Text("Label1"), QStringLiteral("0"));
    QVERIFY(!f.form.Timer1.Enabled());
    QVERIFY(!f.form.Timer2.Enabled());
    QVERIFY(!f.form.State().Playing);
  }

  void ShortTonesAndLowerCaseKeys() {
    FormFixture f;
    QVERIFY(f.Ready());
    QTest::keyClicks(f.Get("Edit1"), "abcd");
    f.Click("RadioButton1");
    f.Click("Button17");
    QCOMPARE(f.Text("Edit1"), QStringLiteral("ABCD"));
    QTRY_COMPARE_WITH_TIMEOUT(f.Text("Button18"), QStringLiteral("Reset"), 5000);
    QCOMPARE(f.sound.Clips(), (std::vector<std::string>{"ksa", "ksb", "ksc", "ksd"}));
    for (milliseconds gap : GapsBetweenStarts(f.sound)) QVERIFY(gap >= milliseconds(99));
    QCOMPARE(f.form.Timer1.Interval(), 50);
    QCOMPARE(f.form.Timer2.Interval(), 50);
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

  void RepeatPausesBetweenPasses() {
    FormFixture f;
    QVERIFY(f.Ready());
    QTest::keyClicks(f.Get("Edit1"), "7");
    f.Click("CheckBox2");
    f.Click("Button17");
    QTRY_VERIFY_WITH_TIMEOUT(f.sound.starts.size() >= 3, 10000);
    f.Click("Button18");
    QCOMPARE(f.Text("Button18"), QStringLiteral("Reset"));
    for (milliseconds gap : GapsBetweenStarts(f.sound)) QVERIFY(gap >= milliseconds(599));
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

QTEST_MAIN(TForm1PlayerTest)
#include "tform1_player_test.moc"
