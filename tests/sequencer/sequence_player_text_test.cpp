// The key string, its length and the three captions as the player keeps them.
#include <gtest/gtest.h>

#include "player_harness.h"

namespace quimbel::testing {
namespace {

TEST(Captions, Button18ReadsBorraUntilTheFirstStopThenStopAndReset) {
  PlayerHarness h;
  h.window().SetKeyText(U"1");
  EXPECT_EQ(h.CaptionOf(Caption::Button18), "Borra");
  h.player().Button18Click();  // clears while idle
  EXPECT_EQ(h.CaptionOf(Caption::Button18), "Borra");
  h.window().SetKeyText(U"1");
  h.Ok(0);
  h.Run(1);
  EXPECT_EQ(h.CaptionOf(Caption::Button18), "Stop");
  h.Run(150);  // the only key starts, and the pass ends with it
  EXPECT_EQ(h.CaptionOf(Caption::Button18), "Reset");
  h.player().Button18Click();
  EXPECT_EQ(h.CaptionOf(Caption::Button18), "Reset");
  EXPECT_EQ(h.window().KeyText(), U"");
  h.Ok(1000);
  h.Run(1000);
  EXPECT_EQ(h.CaptionOf(Caption::Button18), "Stop");
}

TEST(Captions, Label1ShowsEachPositionAndZeroOnceTheLastKeyHasStarted) {
  PlayerHarness h;
  h.window().SetKeyText(U"123");
  h.Ok(0);
  const std::pair<Millis, const char*> expected[] = {{149, "0"}, {150, "1"}, {349, "1"}, {350, "2"},
                                                     {549, "2"}, {550, "0"}, {5000, "0"}};
  for (const auto& [at, caption] : expected) {
    h.Run(at);
    EXPECT_EQ(h.CaptionOf(Caption::Label1), caption) << "at " << at;
  }
}

TEST(Captions, Label1KeepsTheLastPositionThroughTheRepeatWait) {
  PlayerHarness h;
  h.window().SetKeyText(U"123");
  h.window().SetRepeat(true);
  h.Ok(0);
  h.Run(1149);
  EXPECT_EQ(h.CaptionOf(Caption::Label1), "3");
  h.Run(1150);
  EXPECT_EQ(h.CaptionOf(Caption::Label1), "1");
}

TEST(Captions, StopSetsLabel1ToZeroAndKeepsTheText) {
  PlayerHarness h;
  h.window().SetKeyText(U"123");
  h.Ok(0);
  h.Button18(400);
  h.Run(400);
  EXPECT_EQ(h.CaptionOf(Caption::Label1), "0");
  EXPECT_EQ(h.CaptionOf(Caption::Button18), "Reset");
  EXPECT_EQ(h.window().KeyText(), U"123");
  EXPECT_EQ(h.CaptionOf(Caption::Label3), "3");
}

struct LengthCase {
  std::u32string text;
  std::int32_t length;
};

void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.length << " code points"; }

class Length : public ::testing::TestWithParam<LengthCase> {};

TEST_P(Length, Label3AndKeyCountCountEveryCodePoint) {
  PlayerHarness h;
  h.window().SetKeyText(GetParam().text);
  EXPECT_EQ(h.state().KeyCount, GetParam().length);
  EXPECT_EQ(h.CaptionOf(Caption::Label3), std::to_string(GetParam().length));
}

INSTANTIATE_TEST_SUITE_P(Player, Length,
                         ::testing::Values(LengthCase{U"", 0}, LengthCase{U"7", 1},
                                           LengthCase{U"ab1", 3}, LengthCase{U"1 2 3", 5},
                                           LengthCase{U"é😀#", 3},
                                           LengthCase{std::u32string(1234, U'9'), 1234}));

TEST(Length, FollowsEveryChangeAndClear) {
  PlayerHarness h;
  h.window().SetKeyText(U"12");
  h.window().SetKeyText(U"123");
  EXPECT_EQ(h.CaptionOf(Caption::Label3), "3");
  h.window().SetKeyText(U"");
  EXPECT_EQ(h.CaptionOf(Caption::Label3), "0");
  EXPECT_EQ(h.state().KeyCount, 0);
}

TEST(UpperCase, OkChangesOnlyAToZ) {
  PlayerHarness h;
  h.window().SetKeyText(U"abcdxyz éß1*#ABC");
  h.player().Button17Click();
  EXPECT_EQ(h.window().KeyText(), U"ABCDXYZ éß1*#ABC");
  EXPECT_EQ(h.state().KeyCount, 16);
}

TEST(UpperCase, OkOnUpperCaseTextRaisesNoChangeEvent) {
  VirtualEventLoop loop;
  int changes = 0;
  HeadlessWindow window(loop, {[&changes] { ++changes; }, [] {}, [] {}});
  RecordingClipPlayer sound;
  SequencePlayer player(window, sound);
  window.SetKeyText(U"12AB");
  ASSERT_EQ(changes, 1);
  player.Button17Click();
  EXPECT_EQ(changes, 1);
  window.SetKeyText(U"12ab");
  player.Button17Click();
  EXPECT_EQ(changes, 3);
}

TEST(StartUp, StateIsZeroAndTimersAreStoppedAtTheFormInterval) {
  PlayerHarness h;
  EXPECT_EQ(h.state().KeyIndex, 0);
  EXPECT_EQ(h.state().KeyCount, 0);
  EXPECT_FALSE(h.state().Playing);
  EXPECT_EQ(h.CurrentPhase(), Phase::Idle);
  EXPECT_EQ(h.window().Timer1().Interval(), 75);
  EXPECT_EQ(h.window().Timer2().Interval(), 75);
  EXPECT_EQ(h.CaptionOf(Caption::Label1), "0");
  EXPECT_EQ(h.CaptionOf(Caption::Label3), "0");
}

}  // namespace
}  // namespace quimbel::testing
