// Sessions of user actions rendered as the player sounds them, sample for sample: each
// action at its moment, a key button's tone at its click, and the track measured
// beforehand to the sample.
#include "tools/session_renderer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "collected_track.h"
#include "tools/wav_header.h"
#include "track_segments.h"

namespace quimbel {
namespace {

using testing::CollectedTrack;
using testing::ExpectTrack;
using testing::Segment;
using Measure = std::variant<std::int64_t, SessionRefusal>;

std::vector<SessionAction> Script(const std::string& text) {
  auto read = ReadSessionScript(text, kMostWavSamples / kSamplesPerMs);
  EXPECT_TRUE(std::holds_alternative<std::vector<SessionAction>>(read));
  return std::get<std::vector<SessionAction>>(read);
}

struct SessionCase {
  const char* name;
  std::string script;
  std::vector<Segment> track;
};

void PrintTo(const SessionCase& c, std::ostream* out) { *out << c.name; }

class Session : public ::testing::TestWithParam<SessionCase> {};

TEST_P(Session, SoundsAsPlayed) {
  CollectedTrack track;
  ASSERT_TRUE(RenderSession(Script(GetParam().script), track));
  ExpectTrack(track.samples, GetParam().track);
}

TEST_P(Session, IsMeasuredBeforehandToTheSample) {
  const std::vector<Segment>& track = GetParam().track;
  const std::int64_t length = track.empty() ? 0 : track.back().to_ms * kSamplesPerMs;
  const std::vector<SessionAction> actions = Script(GetParam().script);
  EXPECT_EQ(MeasureSession(actions, kMostWavSamples), Measure(length));
  if (length > 0) {
    EXPECT_EQ(MeasureSession(actions, length - 1), Measure(SessionRefusal::TooLong));
  }
}

// From " OK " at 0 in a fresh program: the form's two 75 ms intervals before the first
// key, then a key every 200 ms ("100 ms") or 100 ms ("50 ms").
INSTANTIATE_TEST_SUITE_P(
    Sessions, Session,
    ::testing::Values(
        SessionCase{"AsTheSequence",
                    "0 type 12\n0 ok\n",
                    {{0, 150, ""}, {150, 350, "S1"}, {350, 550, "S2"}}},
        // Its tone cuts the key sounding, the next key cuts it, and the key it added
        // comes in its turn.
        SessionCase{
            "AKeyButtonMidStep",
            "0 type 12\n0 ok\n200 key 5\n",
            {{0, 150, ""}, {150, 200, "S1"}, {200, 350, "S5"}, {350, 550, "S2"}, {550, 750, "S5"}}},
        SessionCase{"AKeyButtonWithoutSonidos",
                    "0 sounds off\n0 type 12\n0 ok\n200 key 3\n",
                    {{0, 150, ""}, {150, 350, "S1"}, {350, 550, "S2"}, {550, 750, "S3"}}},
        // Timer2 runs: its tick starts the new pass on the old grid, the rest follows
        // Timer1, restarted at the click.
        SessionCase{"OkInAStepsSecondHalf",
                    "0 type 12\n0 ok\n300 ok\n",
                    {{0, 150, ""}, {150, 350, "S1"}, {350, 500, "S1"}, {500, 700, "S2"}}},
        SessionCase{"OkInAStepsFirstHalf",
                    "0 type 12\n0 ok\n200 ok\n",
                    {{0, 150, ""}, {150, 350, "S1"}, {350, 550, "S1"}, {550, 750, "S2"}}},
        SessionCase{"StopAndOkAgain",
                    "0 type 12\n0 ok\n250 stop\n1000 ok\n",
                    {{0, 150, ""},
                     {150, 350, "S1"},
                     {350, 1200, ""},
                     {1200, 1400, "S1"},
                     {1400, 1600, "S2"}}},
        SessionCase{"ShortTonesAndTypingMidPass",
                    "0 tone 50\n0 type 12\n0 ok\n160 type 3\n",
                    {{0, 150, ""}, {150, 250, "KS1"}, {250, 350, "KS2"}, {350, 500, "KS3"}}},
        SessionCase{"BorraThenNewKeys",
                    "0 type 12\n0 stop\n0 type 3\n0 ok\n",
                    {{0, 150, ""}, {150, 350, "S3"}}},
        // The click falls in the 500 ms wait, which holds the window: it is handled
        // after the wait, and the next pass is the last.
        SessionCase{"RepeatUntickedInThePause",
                    "0 type 1\n0 repeat on\n0 ok\n300 repeat off\n",
                    {{0, 150, ""}, {150, 350, "S1"}, {350, 750, ""}, {750, 950, "S1"}}},
        SessionCase{"NothingSounds", "0 type 12\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SessionRefusal, APlayerThatRepeatsAfterTheLastLineNeverEnds) {
  EXPECT_EQ(MeasureSession(Script("0 type 1\n0 repeat on\n0 ok\n"), kMostWavSamples),
            Measure(SessionRefusal::Endless));
  CollectedTrack track;
  EXPECT_FALSE(RenderSession(Script("0 type 1\n0 repeat on\n0 ok\n"), track));
}

}  // namespace
}  // namespace quimbel
