#include "sequencer/virtual_event_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/virtual_event_loop_test_access.h"

namespace quimbel {
namespace {

class LoopTest : public ::testing::Test {
 protected:
  VirtualEventLoop loop;
  std::vector<std::string> log;
  VirtualTimer timer{loop, 100, [this] { log.push_back("tick@" + std::to_string(loop.Now())); }};

  void At(Millis t, std::function<void()> f) { loop.Post(t, std::move(f)); }
};

TEST_F(LoopTest, EnabledTimerTicksEveryIntervalFromItsStart) {
  At(30, [this] { timer.SetEnabled(true); });
  loop.RunUntil(400);
  EXPECT_EQ(log, (std::vector<std::string>{"tick@130", "tick@230", "tick@330"}));
}

TEST_F(LoopTest, EnablingAnEnabledTimerChangesNothing) {
  At(0, [this] { timer.SetEnabled(true); });
  At(60, [this] { timer.SetEnabled(true); });
  loop.RunUntil(150);
  EXPECT_EQ(log, (std::vector<std::string>{"tick@100"}));
}

TEST_F(LoopTest, ReEnablingAfterDisableStartsAFullInterval) {
  At(0, [this] { timer.SetEnabled(true); });
  At(60, [this] { timer.SetEnabled(false); });
  At(70, [this] { timer.SetEnabled(true); });
  loop.RunUntil(200);
  EXPECT_EQ(log, (std::vector<std::string>{"tick@170"}));
}

TEST_F(LoopTest, NewIntervalOnEnabledTimerRestartsThePeriod) {
  At(0, [this] { timer.SetEnabled(true); });
  At(60, [this] { timer.SetInterval(50); });
  loop.RunUntil(200);
  EXPECT_EQ(log, (std::vector<std::string>{"tick@110", "tick@160"}));
}

TEST_F(LoopTest, SameIntervalChangesNothing) {
  At(0, [this] { timer.SetEnabled(true); });
  At(60, [this] { timer.SetInterval(100); });
  loop.RunUntil(150);
  EXPECT_EQ(log, (std::vector<std::string>{"tick@100"}));
}

TEST_F(LoopTest, IntervalOnDisabledTimerIsOnlyStored) {
  At(0, [this] { timer.SetInterval(40); });
  At(500, [this] { timer.SetEnabled(true); });
  loop.RunUntil(600);
  EXPECT_EQ(log, (std::vector<std::string>{"tick@540", "tick@580"}));
  EXPECT_EQ(timer.Interval(), 40);
}

TEST_F(LoopTest, DisabledTimerNeverTicks) {
  At(0, [this] { timer.SetEnabled(true); });
  At(99, [this] { timer.SetEnabled(false); });
  loop.RunUntil(1000);
  EXPECT_TRUE(log.empty());
}

TEST_F(LoopTest, TicksMissedDuringABlockingWaitAreDeliveredOnceAfterIt) {
  At(0, [this] { timer.SetEnabled(true); });
  At(50, [this] {
    log.push_back("wait@" + std::to_string(loop.Now()));
    loop.BlockingWait(500);
  });
  loop.RunUntil(700);
  // Due at 100 to 500: one tick when the wait ends at 550, then back on the grid.
  EXPECT_EQ(log, (std::vector<std::string>{"wait@50", "tick@550", "tick@600", "tick@700"}));
}

// "now" as the handlers see it, beside the clock when it differs.
std::string Stamp(const char* what, const VirtualEventLoop& loop) {
  std::string stamp = std::string(what) + "@" + std::to_string(loop.Now());
  if (loop.Moment() != loop.Now()) stamp += " for " + std::to_string(loop.Moment());
  return stamp;
}

// A tick held up by other work, within the plan the sound service holds or beyond it.
struct HeldUp {
  const char* name;
  bool planned;
  Millis busy;  // from 50 on
  bool waits;   // the tick's handler makes the 500 ms wait
  std::vector<std::string> log;
};

const HeldUp kHeldUp[] = {
    // Due at 100, handled at 170: the timer it starts counts from 100; the click held up
    // with it counts from when it is handled. The grid goes on.
    {"WithinThePlanCountsFromItsDueTime",
     true,
     120,
     false,
     {"click@170", "first@170 for 100", "second@170 for 130", "first@200", "second@230",
      "first@300"}},
    // Nothing was planned: the tick due at 100 can only sound from 250, and the timer it
    // starts counts from there.
    {"BeyondThePlanCountsFromWhenItIsHandled",
     false,
     200,
     false,
     {"click@250", "first@250", "second@280", "first@300"}},
    // Its wait ends at 600 by its own count, though the thread slept until 670.
    {"WaitWithinThePlanMovesItsNowByExactlyTheWait",
     true,
     120,
     true,
     {"click@170", "first@670 for 600", "second@670 for 630"}},
    // Handled at 250 beyond the plan: "now" is 250 and the wait ends at 750.
    {"WaitBeyondThePlanEndsWhenTheThreadWakes",
     false,
     200,
     true,
     {"click@250", "first@750", "second@780"}},
};

void PrintTo(const HeldUp& c, std::ostream* os) { *os << c.name; }

class TickHeldUp : public LoopTest, public ::testing::WithParamInterface<HeldUp> {};

TEST_P(TickHeldUp, ByBusyWork) {
  const HeldUp& c = GetParam();
  if (c.planned) loop.Planned(AtMillis(1000));
  VirtualTimer started_late{loop, 30, [&] {
                              log.push_back(Stamp("second", loop));
                              started_late.SetEnabled(false);
                            }};
  VirtualTimer first{loop, 100, [&] {
                       if (c.waits) loop.BlockingWait(500);
                       log.push_back(Stamp("first", loop));
                       started_late.SetEnabled(true);
                       if (c.waits) first.SetEnabled(false);
                     }};
  At(0, [&] { first.SetEnabled(true); });
  At(50, [this, &c] { VirtualEventLoopTestAccess::Busy(loop, c.busy); });
  At(60, [&] { log.push_back(Stamp("click", loop)); });
  loop.RunUntil(c.waits ? 1000 : 300);
  EXPECT_EQ(log, c.log);
}

INSTANTIATE_TEST_SUITE_P(Loop, TickHeldUp, ::testing::ValuesIn(kHeldUp),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoopTest, EventsHeldUpByAWaitRunAfterItInTheirOrder) {
  At(0, [this] { loop.BlockingWait(500); });
  At(300, [this] { log.push_back("b@" + std::to_string(loop.Now())); });
  At(100, [this] { log.push_back("a@" + std::to_string(loop.Now())); });
  At(300, [this] { log.push_back("c@" + std::to_string(loop.Now())); });
  At(600, [this] { log.push_back("d@" + std::to_string(loop.Now())); });
  loop.RunUntil(1000);
  EXPECT_EQ(log, (std::vector<std::string>{"a@500", "b@500", "c@500", "d@600"}));
  EXPECT_EQ(loop.Now(), 1000);
}

TEST_F(LoopTest, TickAndEventDueTogetherRunInTheOrderScheduled) {
  At(0, [this] { timer.SetEnabled(true); });
  At(100, [this] { log.push_back("event@" + std::to_string(loop.Now())); });
  loop.RunUntil(100);
  EXPECT_EQ(log, (std::vector<std::string>{"event@100", "tick@100"}));
}

TEST_F(LoopTest, NothingDueLaterThanTheEndRuns) {
  At(0, [this] { timer.SetEnabled(true); });
  loop.RunUntil(99);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(loop.Now(), 99);
  loop.RunUntil(100);
  EXPECT_EQ(log, (std::vector<std::string>{"tick@100"}));
}

}  // namespace
}  // namespace quimbel
