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
  clock.RunTick(due, [&] {
    seen.push_back(clock.Now());
    slept_from = SteadyClock::now();
    clock.BlockingWait(20);
    slept_to = SteadyClock::now();
    seen.push_back(clock.Now());
  });
  EXPECT_EQ(seen, (std::vector<Time>{due, due + milliseconds(20)}));
  EXPECT_GE(slept_to - slept_from, milliseconds(20));

  // A tick that fell due during the wait follows it; one due later keeps its time.
  clock.RunTick(due + milliseconds(5), [&] { seen.push_back(clock.Now()); });
  clock.RunTick(due + milliseconds(30), [&] { seen.push_back(clock.Now()); });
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
  clock.RunTick(before, [&] { seen = clock.Now(); });
  EXPECT_GE(seen, before + milliseconds(20));
  EXPECT_LE(seen, after);
}

}  // namespace
}  // namespace quimbel
