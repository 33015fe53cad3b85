/*
 * Checks when a QtTimer ticks, in real time. Most tests use a TickLog, which notes the
 * steady_clock moment of each tick, and compare these with moments read just before the timer was
 * switched or changed. Ticks arrive only while the event loop runs, so qWait and qWaitFor let them
 * through, while QThread::msleep holds the thread up to make them late. The test of late ticks
 * reads the step clock shared by two timers instead, as its moments can differ from the time of
 * handling.
 */
#include "ui/qt_timer.h"

#include <QTest>
#include <QThread>
#include <chrono>
#include <vector>

#include "window_tests.h"

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

// A timer that remembers when it ticked.
struct TickLog {
  std::vector<Clock::time_point> ticks;
  // Declared before the timer, which is built with it and so must also be destroyed first. The
  // same holds for `ticks`, which the handler fills.
  quimbel::SteadyStepClock clock;
  quimbel::QtTimer timer;

  // The handler captures `this`, so a TickLog has to stay where it was built.
  explicit TickLog(int interval_ms)
      : timer(clock, interval_ms, [this] { ticks.push_back(Clock::now()); }) {}

  // Returns false on timeout; more ticks than `count` may have arrived.
  bool WaitForTicks(std::size_t count, int timeout_ms = 5000) {
    return QTest::qWaitFor([&] { return ticks.size() >= count; }, timeout_ms);
  }
};

}  // namespace

// Real QTimers: the lower bounds below hold on any machine, since ticks are never early.
class QtTimerTest : public QObject {
  Q_OBJECT

 private slots:
  void TickIsNeverEarly_data() {
    QTest::addColumn<int>("interval");
    for (int interval : {1, 7, 50, 75, 100}) QTest::addRow("%d ms", interval) << interval;
  }
  void TickIsNeverEarly() {
    QFETCH(int, interval);
    TickLog log(interval);
    for (int round = 0; round < 10; ++round) {
      log.ticks.clear();
      const Clock::time_point start = Clock::now();
      log.timer.SetEnabled(true);
      QVERIFY(log.WaitForTicks(2));
      log.timer.SetEnabled(false);
      QVERIFY(log.ticks[0] - start >= milliseconds(interval));
      // Measured from the start and not from the first tick, so a late first tick cannot hide an
      // early second one: at 7 ms the bounds are 7 and 14.
      QVERIFY(log.ticks[1] - start >= milliseconds(2 * interval));
    }
  }

  void StartsStoppedWithItsInterval() {
    TickLog log(75);
    QVERIFY(!log.timer.Enabled());
    QCOMPARE(log.timer.Interval(), 75);
    QTest::qWait(150);
    QVERIFY(log.ticks.empty());
  }

  void EnablingAnEnabledTimerDoesNotRestartIt() {
    TickLog log(300);
    const Clock::time_point start = Clock::now();
    log.timer.SetEnabled(true);
    QTest::qWait(150);
    const Clock::time_point again = Clock::now();
    log.timer.SetEnabled(true);
    QVERIFY(log.WaitForTicks(1));
    QVERIFY(log.ticks[0] - start >= milliseconds(300));
    // The tick is due about 150 ms after `again`; a restarted timer would need at least 300. This
    // upper bound leaves some 150 ms for a slow machine.
    QVERIFY2(log.ticks[0] - again < milliseconds(300), "the second enable restarted the interval");
  }

  void SettingTheSameIntervalDoesNotRestart() {
    TickLog log(300);
    log.timer.SetEnabled(true);
    QTest::qWait(150);
    const Clock::time_point again = Clock::now();
    log.timer.SetInterval(300);
    QVERIFY(log.WaitForTicks(1));
    QVERIFY2(log.ticks[0] - again < milliseconds(300), "the same interval restarted the timer");
  }

  void NewIntervalRestartsAFullPeriod() {
    TickLog log(300);
    log.timer.SetEnabled(true);
    QTest::qWait(100);
    const Clock::time_point changed = Clock::now();
    log.timer.SetInterval(250);
    QCOMPARE(log.timer.Interval(), 250);
    QVERIFY(log.WaitForTicks(1));
    // Had the old schedule been kept, the tick would come about 200 ms after the change and fail
    // this bound.
    QVERIFY(log.ticks[0] - changed >= milliseconds(250));
  }

  void IntervalOfADisabledTimerTakesEffectAtTheNextEnable() {
    TickLog log(75);
    log.timer.SetInterval(200);
    // Longer than both the old and the new interval, so a timer started by SetInterval would be
    // caught.
    QTest::qWait(250);
    QVERIFY(log.ticks.empty());
    const Clock::time_point start = Clock::now();
    log.timer.SetEnabled(true);
    QVERIFY(log.WaitForTicks(1));
    QVERIFY(log.ticks[0] - start >= milliseconds(200));
  }

  void DisabledTimerDoesNotTick() {
    TickLog log(20);
    log.timer.SetEnabled(true);
    log.timer.SetEnabled(false);
    QTest::qWait(100);
    QVERIFY(log.ticks.empty());
  }

  void TicksMissedWhileBusyAreDeliveredOnce() {
    TickLog log(50);
    log.timer.SetEnabled(true);
    QThread::msleep(230);  // four intervals fall due while the thread is held up
    QCoreApplication::processEvents();
    // A second pass, to bring out any missed tick still queued behind the first.
    QCoreApplication::processEvents();
    QCOMPARE(log.ticks.size(), std::size_t{1});
  }

  // A timer started in a tick handled late counts from that tick's due time while the
  // sound service holds the steps up to it, moved on by exactly the blocking wait the
  // handler made; beyond what it holds, from when the tick was handled.
  void TimerStartedInALateTickCountsFromItsDueTime_data() {
    QTest::addColumn<int>("wait");
    QTest::addColumn<bool>("planned");
    QTest::addColumn<int>("held");  // how long the thread is held up, in ms
    QTest::addRow("no wait") << 0 << true << 90;
    QTest::addRow("30 ms wait") << 30 << true << 90;
    // No plan is announced in this row, so the clock has no steps to hold.
    QTest::addRow("beyond the plan") << 0 << false << 250;
  }
  void TimerStartedInALateTickCountsFromItsDueTime() {
    QFETCH(int, wait);
    QFETCH(bool, planned);
    QFETCH(int, held);
    quimbel::SteadyStepClock clock;
    const Clock::time_point started = Clock::now();
    // The plan reaches well past the 90 ms hold-up, so the late tick still falls inside it.
    if (planned) clock.Planned(started + milliseconds(1000));
    std::vector<Clock::time_point> moments;
    Clock::time_point first_handled{};
    // Built before `first`, whose handler starts it.
    quimbel::QtTimer second(clock, 100, [&] {
      moments.push_back(clock.Now());
      second.SetEnabled(false);
    });
    quimbel::QtTimer first(clock, 50, [&] {
      first_handled = Clock::now();
      moments.push_back(clock.Now());
      first.SetEnabled(false);
      if (wait > 0) clock.BlockingWait(wait);
      second.SetEnabled(true);
    });
    first.SetEnabled(true);
    QThread::msleep(held);  // the first tick falls due while the thread is held up
    QVERIFY(QTest::qWaitFor([&] { return moments.size() >= 2; }, 5000));
    if (planned) {
      // Due at 50 ms but held up for 90, the tick is handled at least 40 ms after the moment the
      // clock gives for it.
      QVERIFY(first_handled - moments[0] >= milliseconds(40));
    } else {
      // Without a plan the clock gives the time of handling, which cannot be before the hold-up
      // ended.
      QVERIFY(moments[0] - started >= milliseconds(held));
      QVERIFY(moments[0] <= first_handled);
    }
    // Exact equality works because both values are step times: 100 ms apart without a wait, 130
    // with the 30 ms one, however late the handlers ran.
    QCOMPARE(moments[1] - moments[0], Clock::duration(milliseconds(100 + wait)));
  }

  void HandlerThatDisablesGetsOneTickPerStart() {
    int ticks = 0;
    quimbel::SteadyStepClock clock;
    quimbel::QtTimer* self = nullptr;
    quimbel::QtTimer timer(clock, 10, [&] {
      ++ticks;
      self->SetEnabled(false);
    });
    self = &timer;
    timer.SetEnabled(true);
    // Room for ten intervals, so a timer that survived being disabled in its own handler would
    // tick again.
    QTest::qWait(100);
    QCOMPARE(ticks, 1);
    QVERIFY(!timer.Enabled());
  }
};

QUIMBEL_WINDOW_TEST(QtTimerTest, Core)
#include "qt_timer_test.moc"
