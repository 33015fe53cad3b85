// When each key starts, to the millisecond, in simulated time. Every scenario begins
// with a freshly started program, whose timers still hold the form's 75 ms.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "player_harness.h"

namespace quimbel::testing {
namespace {

struct Scenario {
  const char* name;
  std::u32string text;
  bool long_tones;
  bool repeat;
  std::function<void(PlayerHarness&)> actions;  // " OK " and whatever the user does
  Millis run_until;
  bool playing_at_end;
  std::vector<ClipStart> starts;
};

void OkAtZero(PlayerHarness& h) { h.Ok(0); }

// clang-format off
const Scenario kScenarios[] = {
    {.name = "FirstKeyAfterStartupAndSteps100", .text = U"12", .long_tones = true, .repeat = false,
     .actions = OkAtZero, .run_until = 3000, .playing_at_end = false,
     .starts = {{150, "s1"}, {350, "s2"}}},
    {.name = "FirstKeyAfterStartupAndSteps50", .text = U"12", .long_tones = false, .repeat = false,
     .actions = OkAtZero, .run_until = 3000, .playing_at_end = false,
     .starts = {{150, "ks1"}, {250, "ks2"}}},
    {.name = "Repeat100Is600FromLastToFirst", .text = U"12", .long_tones = true, .repeat = true,
     .actions = OkAtZero, .run_until = 2000, .playing_at_end = true,
     .starts = {{150, "s1"}, {350, "s2"}, {950, "s1"}, {1150, "s2"}, {1750, "s1"}, {1950, "s2"}}},
    {.name = "Repeat50Is550FromLastToFirst", .text = U"12", .long_tones = false, .repeat = true,
     .actions = OkAtZero, .run_until = 1600, .playing_at_end = true,
     .starts = {{150, "ks1"}, {250, "ks2"}, {800, "ks1"}, {900, "ks2"}, {1450, "ks1"}, {1550, "ks2"}}},
    {.name = "OneKeyRepeat100", .text = U"5", .long_tones = true, .repeat = true,
     .actions = OkAtZero, .run_until = 2000, .playing_at_end = true,
     .starts = {{150, "s5"}, {750, "s5"}, {1350, "s5"}, {1950, "s5"}}},
    {.name = "OneKeyRepeat50", .text = U"#", .long_tones = false, .repeat = true,
     .actions = OkAtZero, .run_until = 1900, .playing_at_end = true,
     .starts = {{150, "ksf"}, {700, "ksf"}, {1250, "ksf"}, {1800, "ksf"}}},
    {.name = "FiftyAfterAHundredPassStartsTwoHundredAfterOk", .text = U"12", .long_tones = true, .repeat = false,
     .actions = [](PlayerHarness& h) { h.Ok(0); h.LongTones(1000, false); h.Ok(1000); }, .run_until = 3000, .playing_at_end = false,
     .starts = {{150, "s1"}, {350, "s2"}, {1200, "ks1"}, {1300, "ks2"}}},
    {.name = "FiftyChosenDuringAHundredPass", .text = U"1234", .long_tones = true, .repeat = false,
     .actions = [](PlayerHarness& h) { h.Ok(0); h.LongTones(400, false); }, .run_until = 3000, .playing_at_end = false,
     .starts = {{150, "s1"}, {350, "s2"}, {550, "ks3"}, {650, "ks4"}}},
    {.name = "UntickingRepeatWhileLastKeySoundsIsTooLate", .text = U"12", .long_tones = true, .repeat = true,
     .actions = [](PlayerHarness& h) { h.Ok(0); h.Repeat(400, false); }, .run_until = 3000, .playing_at_end = false,
     .starts = {{150, "s1"}, {350, "s2"}, {950, "s1"}, {1150, "s2"}}},
    {.name = "StopDuringRepeatWaitStopsBeforeNextKey", .text = U"12", .long_tones = true, .repeat = true,
     .actions = [](PlayerHarness& h) { h.Ok(0); h.Button18(600); }, .run_until = 3000, .playing_at_end = false,
     .starts = {{150, "s1"}, {350, "s2"}}},
    {.name = "KeysAppendedDuringPlaybackArePlayed", .text = U"12", .long_tones = true, .repeat = false,
     .actions = [](PlayerHarness& h) { h.Ok(0); h.Append(200, U"3"); }, .run_until = 3000, .playing_at_end = false,
     .starts = {{150, "s1"}, {350, "s2"}, {550, "s3"}}},
    {.name = "LowerCaseTypedDuringPlaybackIsASilentFullStep", .text = U"12", .long_tones = true, .repeat = false,
     .actions = [](PlayerHarness& h) { h.Ok(0); h.Append(200, U"a3"); }, .run_until = 3000, .playing_at_end = false,
     .starts = {{150, "s1"}, {350, "s2"}, {750, "s3"}}},
    {.name = "NonKeysAreSilentStepsAt50", .text = U"1 é$2", .long_tones = false, .repeat = false,
     .actions = OkAtZero, .run_until = 3000, .playing_at_end = false,
     .starts = {{150, "ks1"}, {550, "ks2"}}},
    {.name = "ShortenedBelowPositionEndsThePass", .text = U"1234", .long_tones = true, .repeat = false,
     .actions = [](PlayerHarness& h) { h.Ok(0); h.Type(400, U"12"); }, .run_until = 3000, .playing_at_end = false,
     .starts = {{150, "s1"}, {350, "s2"}}},
    {.name = "ShortenedBelowPositionWithRepeatPausesAndRestarts", .text = U"1234", .long_tones = true, .repeat = true,
     .actions = [](PlayerHarness& h) { h.Ok(0); h.Type(400, U"12"); }, .run_until = 1500, .playing_at_end = true,
     .starts = {{150, "s1"}, {350, "s2"}, {1250, "s1"}, {1450, "s2"}}},
    {.name = "ClearedByHandWithRepeatCyclesSilently", .text = U"12", .long_tones = true, .repeat = true,
     .actions = [](PlayerHarness& h) { h.Ok(0); h.Type(200, U""); }, .run_until = 5000, .playing_at_end = true,
     .starts = {{150, "s1"}}},
    {.name = "EmptyWithRepeatCyclesSilentlyThenPlaysAddedKeys", .text = U"", .long_tones = true, .repeat = true,
     .actions = [](PlayerHarness& h) { h.Ok(0); h.Append(1000, U"7"); }, .run_until = 2100, .playing_at_end = true,
     .starts = {{1450, "s7"}, {2050, "s7"}}},
    // " OK " in the gap phase: Timer1 already runs when key 1 starts at 550, so key 2
    // follows 150 ms after it.
    {.name = "OkAgainRestartsFromFirstKey", .text = U"123", .long_tones = true, .repeat = false,
     .actions = [](PlayerHarness& h) { h.Ok(0); h.Ok(500); }, .run_until = 3000, .playing_at_end = false,
     .starts = {{150, "s1"}, {350, "s2"}, {550, "s1"}, {700, "s2"}, {900, "s3"}}},
    {.name = "LowerCaseKeysAreUpperCasedByOk", .text = U"abcd", .long_tones = false, .repeat = false,
     .actions = OkAtZero, .run_until = 3000, .playing_at_end = false,
     .starts = {{150, "ksa"}, {250, "ksb"}, {350, "ksc"}, {450, "ksd"}}},
};
// clang-format on

class Timing : public ::testing::TestWithParam<Scenario> {};

TEST_P(Timing, KeysStartOnTime) {
  const Scenario& s = GetParam();
  PlayerHarness h;
  h.window().SetKeyText(s.text);
  h.window().ChooseToneSet(s.long_tones);
  h.window().SetRepeat(s.repeat);
  s.actions(h);
  h.Run(s.run_until);
  EXPECT_EQ(h.Starts(), s.starts);
  EXPECT_EQ(h.state().Playing, s.playing_at_end);
  EXPECT_EQ(h.CurrentPhase() == Phase::Idle, !s.playing_at_end);
}

INSTANTIATE_TEST_SUITE_P(Player, Timing, ::testing::ValuesIn(kScenarios),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Timing, EmptyKeyStringShowsStopThenResetTwoIntervalsLater) {
  PlayerHarness h;
  h.Ok(0);
  h.Run(149);
  EXPECT_EQ(h.CaptionOf(Caption::Button18), "Stop");
  h.Run(150);
  EXPECT_EQ(h.CaptionOf(Caption::Button18), "Reset");
  EXPECT_EQ(h.CurrentPhase(), Phase::Idle);
  EXPECT_TRUE(h.sound.starts.empty());
}

struct BusySpell {
  const char* name;
  Millis from;
  Millis length;
  std::vector<Millis> clocks;  // when each of the keys 1 to 4 was handed over
};

// Text "1234" at "100 ms": the keys are due at 150, 350, 550 and 750.
const BusySpell kBusySpells[] = {
    {"DelaysATickButNoKey", 200, 100, {150, 350, 550, 750}},
    {"DelaysOneKey", 300, 100, {150, 400, 550, 750}},
    {"OutlastsAWholeStep", 300, 300, {150, 600, 600, 750}},
    {"HoldsUpTheFirstKey", 100, 80, {180, 350, 550, 750}},
};

class Busy : public ::testing::TestWithParam<BusySpell> {};

TEST_P(Busy, KeysHeldUpStillCountFromTheGridAndTheNextAreOnIt) {
  const BusySpell& b = GetParam();
  PlayerHarness h;
  h.sound.observe = [&h] { return std::to_string(h.loop().Now()); };
  h.window().SetKeyText(U"1234");
  h.Ok(0);
  h.Busy(b.from, b.length);
  h.Run(3000);
  EXPECT_EQ(h.Starts(),
            (std::vector<ClipStart>{{150, "s1"}, {350, "s2"}, {550, "s3"}, {750, "s4"}}));
  std::vector<Millis> clocks;
  for (const auto& start : h.sound.starts) clocks.push_back(std::stoll(start.seen));
  EXPECT_EQ(clocks, b.clocks);
  EXPECT_EQ(h.CurrentPhase(), Phase::Idle);
}

INSTANTIATE_TEST_SUITE_P(Player, Busy, ::testing::ValuesIn(kBusySpells),
                         [](const auto& info) { return std::string(info.param.name); });

// A stall longer than the plan written ahead: the keys the sound service holds keep
// the grid; the first one it never had sounds, whole, when the thread is back, and the
// keys after it follow at the full step.
TEST(Timing, AStallLongerThanThePlanMovesTheGridByItsLateness) {
  PlayerHarness h;
  h.window().SetKeyText(U"12345678901234");
  h.Ok(0);
  h.Busy(300, 2500);
  h.Run(10'000);
  std::vector<Millis> moments;
  for (const ClipStart& start : h.Starts()) moments.push_back(start.at);
  EXPECT_EQ(moments, (std::vector<Millis>{150, 350, 550, 750, 950, 1150, 1350, 1550, 1750, 2800,
                                          3000, 3200, 3400, 3600}));
  // The plan held when the stall began reached the ninth key and no further.
  const auto& before = *std::ranges::find_if(
      h.sound.plans, [](const auto& plan) { return MillisOf(plan.from) == 250; });
  ASSERT_FALSE(before.starts.empty());
  EXPECT_EQ(MillisOf(before.starts.back().moment), 1750);
}

TEST(Timing, StepsStayOnTheNominalGridOverAnHourOfRepeat) {
  PlayerHarness h;
  h.window().SetKeyText(U"1234567890*#ABCD");
  h.window().SetRepeat(true);
  h.Ok(0);
  h.Run(3'600'000);
  // A pass of 16 keys: 15 steps of 200 ms, then 600 ms from the last key to the first.
  const Millis pass = 15 * 200 + 600;
  const std::vector<ClipStart> starts = h.Starts();
  ASSERT_GT(starts.size(), 1000u);
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const Millis expected =
        150 + static_cast<Millis>(i / 16) * pass + static_cast<Millis>(i % 16) * 200;
    ASSERT_EQ(starts[i].at, expected) << "start " << i;
  }
}

}  // namespace
}  // namespace quimbel::testing
