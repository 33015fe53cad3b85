// The plan handed to the sound service is what the player then does: every start it
// holds comes at its moment, and no other start comes within its reach, until the user
// acts again.
#include "sequencer/step_planner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "sequencer/player_harness.h"

namespace quimbel::testing {
namespace {

struct PlanCase {
  const char* name;
  std::function<void(PlayerHarness&)> actions;  // the user's, all before 20 s
};

const PlanCase kPlanCases[] = {
    {"FirstPassAtTheFormsIntervals", [](PlayerHarness& h) { h.Ok(0); }},
    {"ShortTones",
     [](PlayerHarness& h) {
       h.LongTones(0, false);
       h.Ok(10);
     }},
    {"RepeatAcrossThePause",
     [](PlayerHarness& h) {
       h.Repeat(0, true);
       h.Ok(0);
       h.Button18(5000);
     }},
    {"ToneLengthChangedMidPass",
     [](PlayerHarness& h) {
       h.Ok(0);
       h.LongTones(420, false);
       h.LongTones(1010, true);
     }},
    {"OkAgainInTheGapPhase",
     [](PlayerHarness& h) {
       h.Ok(0);
       h.Ok(270);
     }},
    {"KeysTypedAndTextShortenedWhilePlaying",
     [](PlayerHarness& h) {
       h.Ok(0);
       h.Append(333, U"#9");
       h.Type(1207, U"12");
     }},
    {"RepeatUntickedMidPass",
     [](PlayerHarness& h) {
       h.Repeat(0, true);
       h.Ok(0);
       h.Repeat(2100, false);
     }},
};

class PlanHolds : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanHolds, EveryPlannedStartComesAndNoOther) {
  PlayerHarness h;
  h.window().SetKeyText(U"123A*");
  std::vector<Millis> user_events;
  GetParam().actions(h);
  h.Run(20'000);
  ASSERT_FALSE(h.sound.plans.empty());
  const std::vector<ClipStart> starts = h.Starts();
  for (std::size_t i = 0; i < h.sound.plans.size(); ++i) {
    const auto& plan = h.sound.plans[i];
    const Millis from = MillisOf(plan.from);
    // A later plan made at another moment replaces this one from there on.
    Millis reach = MillisOf(plan.until);
    for (std::size_t j = i + 1; j < h.sound.plans.size(); ++j) {
      const Millis later = MillisOf(h.sound.plans[j].from);
      if (later > from) {
        reach = std::min(reach, later);
        break;
      }
    }
    std::vector<ClipStart> planned;
    for (const PlannedStart& start : plan.starts) {
      if (MillisOf(start.moment) <= reach) {
        planned.push_back({MillisOf(start.moment), std::string(start.clip_name)});
      }
    }
    std::vector<ClipStart> came;
    for (const ClipStart& start : starts) {
      if (start.at > from && start.at <= reach) came.push_back(start);
    }
    EXPECT_EQ(planned, came) << "plan " << i << " made at " << from;
  }
}

INSTANTIATE_TEST_SUITE_P(Player, PlanHolds, ::testing::ValuesIn(kPlanCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The real clock handles a click at any instant, off the millisecond grid the timers
// run on: the plan made then still puts every step exactly where the ticks will fall.
TEST(PlanAhead, PlanMadeBetweenMillisecondsKeepsTheTimersGrid) {
  using std::chrono::microseconds;
  for (const microseconds into : {microseconds(1), microseconds(300), microseconds(999)}) {
    PlayerHarness h;
    h.window().SetKeyText(U"123A*");
    h.Ok(0);
    h.Run(420);
    const SteadyClock::time_point from = AtMillis(420) + into;
    std::vector<std::pair<SteadyClock::time_point, std::string>> planned;
    const StepPlan plan = PlanAhead(h.state(), h.window(), from);
    for (const PlannedStart& start : plan.starts) {
      planned.emplace_back(start.moment, start.clip_name);
    }
    h.Run(20'000);
    std::vector<std::pair<SteadyClock::time_point, std::string>> came;
    for (const auto& start : h.sound.starts) {
      if (start.moment > from && start.moment <= plan.until) {
        came.emplace_back(start.moment, start.clip);
      }
    }
    ASSERT_FALSE(came.empty());
    EXPECT_EQ(planned, came) << into.count() << " µs into the millisecond";
  }
}

}  // namespace
}  // namespace quimbel::testing
