// Every transition of the player's state table, driven from a freshly started program.
#include <gtest/gtest.h>

#include <functional>

#include "player_harness.h"

namespace quimbel::testing {
namespace {

using Step = std::function<void(PlayerHarness&)>;

struct Transition {
  const char* name;
  Step setup;  // from a fresh program to the state under test
  Phase from;
  Step event;
  Phase to;
  std::int32_t key_index;
  const char* button18;
  const char* label1;
  std::vector<std::string> clips;  // started by the event
  std::u32string text_after;
};

// Text "12" at "100 ms": " OK " at 0; Timer1 ticks at 75; key 1 starts at 150,
// Timer1 ticks at 250, key 2 starts at 350.
Step Typed(std::u32string text, bool repeat = false) {
  return [text, repeat](PlayerHarness& h) {
    h.window().SetKeyText(text);
    h.window().SetRepeat(repeat);
  };
}
Step Then(Step first, Step second) {
  return [first, second](PlayerHarness& h) {
    first(h);
    second(h);
  };
}
Step OkAndRunTo(Millis t) {
  return [t](PlayerHarness& h) {
    h.Ok(0);
    h.Run(t);
  };
}
Step Click(void (SequencePlayer::*handler)()) {
  return [handler](PlayerHarness& h) { (h.player().*handler)(); };
}
const Step kOk = Click(&SequencePlayer::Button17Click);
const Step kButton18 = Click(&SequencePlayer::Button18Click);
const Step kTimer1 = Click(&SequencePlayer::Timer1Timer);
const Step kTimer2 = Click(&SequencePlayer::Timer2Timer);

const Transition kTransitions[] = {
    {"IdleOk", Typed(U"1a2"), Phase::Idle, kOk, Phase::Tone, 0, "Stop", "0", {}, U"1A2"},
    {"IdleClear", Typed(U"12"), Phase::Idle, kButton18, Phase::Idle, 0, "Borra", "0", {}, U""},
    {"ToneTimer1",
     Then(Typed(U"12"), OkAndRunTo(10)),
     Phase::Tone,
     kTimer1,
     Phase::Gap,
     0,
     "Stop",
     "0",
     {},
     U"12"},
    {"GapTimer2MoreToCome",
     Then(Typed(U"12"), OkAndRunTo(100)),
     Phase::Gap,
     kTimer2,
     Phase::Tone,
     1,
     "Stop",
     "1",
     {"s1"},
     U"12"},
    {"GapTimer2LastKey",
     Then(Typed(U"12"), OkAndRunTo(300)),
     Phase::Gap,
     kTimer2,
     Phase::Idle,
     2,
     "Reset",
     "0",
     {"s2"},
     U"12"},
    {"GapTimer2LastKeyRepeat",
     Then(Typed(U"12", true), OkAndRunTo(300)),
     Phase::Gap,
     kTimer2,
     Phase::Tone,
     0,
     "Stop",
     "2",
     {"s2"},
     U"12"},
    {"GapTimer2PastEnd",
     Then(Then(Typed(U"12"), OkAndRunTo(300)), Typed(U"1")),
     Phase::Gap,
     kTimer2,
     Phase::Idle,
     1,
     "Reset",
     "0",
     {},
     U"1"},
    {"GapTimer2PastEndRepeat",
     Then(Then(Typed(U"12", true), OkAndRunTo(300)), Typed(U"1", true)),
     Phase::Gap,
     kTimer2,
     Phase::Tone,
     0,
     "Stop",
     "1",
     {},
     U"1"},
    {"ToneOk",
     Then(Then(Typed(U"12"), OkAndRunTo(200)), Typed(U"12b")),
     Phase::Tone,
     kOk,
     Phase::Tone,
     0,
     "Stop",
     "1",
     {},
     U"12B"},
    {"GapOk",
     Then(Typed(U"12"), OkAndRunTo(300)),
     Phase::Gap,
     kOk,
     Phase::Overlap,
     0,
     "Stop",
     "1",
     {},
     U"12"},
    {"OverlapTimer1",
     Then(Then(Typed(U"12"), OkAndRunTo(300)), kOk),
     Phase::Overlap,
     kTimer1,
     Phase::Gap,
     0,
     "Stop",
     "1",
     {},
     U"12"},
    {"OverlapTimer2",
     Then(Then(Typed(U"12"), OkAndRunTo(300)), kOk),
     Phase::Overlap,
     kTimer2,
     Phase::Tone,
     1,
     "Stop",
     "1",
     {"s1"},
     U"12"},
    {"ToneStop",
     Then(Typed(U"12"), OkAndRunTo(200)),
     Phase::Tone,
     kButton18,
     Phase::Idle,
     1,
     "Reset",
     "0",
     {},
     U"12"},
    {"GapStop",
     Then(Typed(U"12"), OkAndRunTo(300)),
     Phase::Gap,
     kButton18,
     Phase::Idle,
     1,
     "Reset",
     "0",
     {},
     U"12"},
    {"OverlapStop",
     Then(Then(Typed(U"12"), OkAndRunTo(300)), kOk),
     Phase::Overlap,
     kButton18,
     Phase::Idle,
     0,
     "Reset",
     "0",
     {},
     U"12"},
    {"ResetClears",
     Then(Then(Typed(U"12"), OkAndRunTo(300)), kButton18),
     Phase::Idle,
     kButton18,
     Phase::Idle,
     1,
     "Reset",
     "0",
     {},
     U""},
    {"TextChangeInTone",
     Then(Typed(U"12"), OkAndRunTo(200)),
     Phase::Tone,
     Typed(U"12345"),
     Phase::Tone,
     1,
     "Stop",
     "1",
     {},
     U"12345"},
    {"ChoiceChangeInGap",
     Then(Typed(U"12"), OkAndRunTo(300)),
     Phase::Gap,
     [](PlayerHarness& h) {
       h.window().SetRepeat(true);
       h.window().ChooseToneSet(false);
     },
     Phase::Gap,
     1,
     "Stop",
     "1",
     {},
     U"12"},
};

class StateTable : public ::testing::TestWithParam<Transition> {};

TEST_P(StateTable, EventLeadsToItsState) {
  const Transition& t = GetParam();
  PlayerHarness h;
  t.setup(h);
  ASSERT_EQ(h.CurrentPhase(), t.from);
  h.sound.starts.clear();

  t.event(h);

  EXPECT_EQ(h.CurrentPhase(), t.to);
  EXPECT_EQ(h.state().KeyIndex, t.key_index);
  EXPECT_EQ(h.CaptionOf(Caption::Button18), t.button18);
  EXPECT_EQ(h.CaptionOf(Caption::Label1), t.label1);
  EXPECT_EQ(h.sound.Clips(), t.clips);
  EXPECT_EQ(h.window().KeyText(), t.text_after);
  EXPECT_EQ(h.state().KeyCount, static_cast<std::int32_t>(t.text_after.size()));
}

INSTANTIATE_TEST_SUITE_P(Player, StateTable, ::testing::ValuesIn(kTransitions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StateTable, ToneOkLeavesTimer1RunningAndRestartsFromTheFirstKey) {
  // Key 2 starts at 350 and Timer1 runs to 450; " OK " at 400 must not restart it.
  PlayerHarness h;
  h.window().SetKeyText(U"123");
  h.Ok(0);
  h.Ok(400);
  h.Run(549);
  EXPECT_EQ(h.CaptionOf(Caption::Label1), "2");
  h.Run(2000);
  EXPECT_EQ(h.Starts(), (std::vector<ClipStart>{
                            {150, "s1"}, {350, "s2"}, {550, "s1"}, {750, "s2"}, {950, "s3"}}));
}

TEST(StateTable, NoTimerTicksWhileIdle) {
  PlayerHarness h;
  h.window().SetKeyText(U"12");
  h.Ok(0);
  h.Run(400);
  ASSERT_EQ(h.CurrentPhase(), Phase::Idle);
  h.sound.starts.clear();
  h.Run(100000);
  EXPECT_EQ(h.CurrentPhase(), Phase::Idle);
  EXPECT_TRUE(h.sound.starts.empty());
}

}  // namespace
}  // namespace quimbel::testing
