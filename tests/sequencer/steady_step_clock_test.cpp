#include "sequencer/steady_step_clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace quimbel {
namespace {

using std::chrono::milliseconds;
using Time = SteadyClock::time_point;

TEST(SteadyStepClock, OutsideATickNowIsTheClock) {
  SteadyStepClock clock;
  const Time before = SteadyClock::now();
  const Time now = clock.Now();
  EXPECT_LE(before, now);
  EXPECT_LE(now, SteadyClock::now());
}

TEST(SteadyStepClock, ATickCountsFromItsDueTimeAndAWaitMovesItExactly) {
  SteadyStepClock clock;
  // Due well before the thread gets to it, as after a stall.
  const Time due = SteadyClock::now() - milliseconds(40);
  std::vector<Time> seen;
  Time slept_from{}, slept_to{};
  clock.Planned(due + milliseconds(100));  // the sound service holds the steps up to then
  clock.RunTick(due, SteadyClock::now(), [&] {
    seen.push_back(clock.Now());
    slept_from = SteadyClock::now();
    clock.BlockingWait(20);
    slept_to = SteadyClock::now();
    seen.push_back(clock.Now());
  });
  EXPECT_EQ(seen, (std::vector<Time>{due, due + milliseconds(20)}));
  EXPECT_GE(slept_to - slept_from, milliseconds(20));

  // A tick that fell due during the wait follows it; one due later keeps its time.
  clock.RunTick(due + milliseconds(5), SteadyClock::now(), [&] { seen.push_back(clock.Now()); });
  clock.RunTick(due + milliseconds(30), SteadyClock::now(), [&] { seen.push_back(clock.Now()); });
  EXPECT_EQ(seen[2], due + milliseconds(20));
  EXPECT_EQ(seen[3], due + milliseconds(30));
  EXPECT_GE(clock.Now(), slept_to);
}

TEST(SteadyStepClock, AWaitOutsideATickHoldsUpTheTicksDuringIt) {
  SteadyStepClock clock;
  const Time before = SteadyClock::now();
  clock.BlockingWait(20);
  const Time after = SteadyClock::now();
  Time seen{};
  clock.RunTick(before, after, [&] { seen = clock.Now(); });
  EXPECT_GE(seen, before + milliseconds(20));
  EXPECT_LE(seen, after);
}

TEST(SteadyStepClock, ALateTickBeyondThePlanCountsFromTheClockAndPlansNoMoreUntilOnTime) {
  SteadyStepClock clock;
  const Time due = SteadyClock::now() - milliseconds(300);
  clock.Planned(due - milliseconds(1));
  const Time woke = SteadyClock::now();
  Time seen{};
  bool on_time = false;
  clock.RunTick(due, woke, [&] {
    seen = clock.Now();
    on_time = clock.OnTime();
  });
  // The service never had this step: it sounds from now, and plans from now on.
  EXPECT_EQ(seen, woke);
  EXPECT_TRUE(on_time);

  // Within the plan, the same lateness keeps the due time, and plans nothing.
  SteadyStepClock planned;
  planned.Planned(due + milliseconds(1));
  planned.RunTick(due, woke, [&] {
    seen = planned.Now();
    on_time = planned.OnTime();
  });
  EXPECT_EQ(seen, due);
  EXPECT_FALSE(on_time);
}

}  // namespace
}  // namespace quimbel
