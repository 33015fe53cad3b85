// The plan handed to the sound service is what the player then does: every start it
// holds comes at its moment, and no other start comes within its reach, until the user
// acts again.
#include "sequencer/step_planner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "sequencer/player_harness.h"
#include "support/forwarding_window.h"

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

// Timer1 as " OK " leaves it when clicked between two of the clock's milliseconds.
class RestartedTimer final : public Timer {
 public:
  RestartedTimer(int interval, SteadyClock::time_point due) : interval_(interval), due_(due) {}
  void SetEnabled(bool) override {}
  bool Enabled() const override { return true; }
  void SetInterval(int) override {}
  int Interval() const override { return interval_; }
  SteadyClock::time_point Due() const override { return due_; }

 private:
  int interval_;
  SteadyClock::time_point due_;
};

class OkClickedWindow final : public ForwardingWindow {
 public:
  OkClickedWindow(WindowPort& window, RestartedTimer& timer1)
      : ForwardingWindow(window), timer1_(timer1) {}
  Timer& Timer1() override { return timer1_; }

 private:
  RestartedTimer& timer1_;
};

struct SecondHalfCase {
  const char* name;
  bool long_tones;
  Millis click;     // in the step's second half: Timer2 runs
  Millis next_key;  // when that Timer2 ticks
  const char* first_clip;
};

void PrintTo(const SecondHalfCase& c, std::ostream* out) { *out << c.name; }

class OkInASecondHalf : public ::testing::TestWithParam<SecondHalfCase> {};

// " OK " clicked while Timer2 runs restarts Timer1 off the millisecond grid; the next
// tick is still Timer2's, and the new pass's first key it starts keeps the old grid.
TEST_P(OkInASecondHalf, TheNewPassStartsOnTheOldGrid) {
  using std::chrono::microseconds;
  const SecondHalfCase& c = GetParam();
  for (const microseconds into : {microseconds(1), microseconds(400), microseconds(999)}) {
    PlayerHarness h;
    h.window().SetKeyText(U"123A*");
    h.LongTones(0, c.long_tones);
    h.Ok(0);
    h.Run(c.click);
    ASSERT_TRUE(h.window().Timer2().Enabled());
    ASSERT_EQ(h.window().Timer2().Due(), AtMillis(c.next_key));
    const SteadyClock::time_point clicked = AtMillis(c.click) + into;
    const int interval = h.window().Timer2().Interval();
    RestartedTimer timer1(interval, clicked + std::chrono::milliseconds(interval));
    OkClickedWindow window(h.window(), timer1);
    const StepPlan plan = PlanAhead({0, 5, true}, window, clicked);
    ASSERT_FALSE(plan.starts.empty());
    EXPECT_EQ(plan.starts.front().clip_name, c.first_clip);
    EXPECT_EQ(plan.starts.front().moment - AtMillis(c.next_key), microseconds(0))
        << into.count() << " µs into the millisecond";
  }
}

// "123A*" after " OK " at 0: the first key at 150, the second a step later.
INSTANTIATE_TEST_SUITE_P(Player, OkInASecondHalf,
                         ::testing::Values(SecondHalfCase{"LongTones", true, 300, 350, "s1"},
                                           SecondHalfCase{"ShortTones", false, 220, 250, "ks1"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quimbel::testing
