#include "tools/sequence_renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rendered_sequence.h"
#include "tools/wav_header.h"
#include "track_segments.h"

namespace quimbel {
namespace {

using testing::CollectedTrack;
using testing::ExpectTrack;
using testing::Rendered;
using testing::Segment;

struct RenderCase {
  const char* name;
  std::u32string keys;
  ToneSet tone;
  int passes;
  std::vector<Segment> track;
};

void PrintTo(const RenderCase& c, std::ostream* os) { *os << c.name; }

class Rendering : public ::testing::TestWithParam<RenderCase> {};

// From " OK " in a fresh program: the form's two 75 ms intervals before the first key;
// keys 200 ms ("100 ms") or 100 ms ("50 ms") apart; a repeat 600 or 550 ms after the
// last key of a pass.
TEST_P(Rendering, SoundsAsPlayed) {
  const RenderCase& c = GetParam();
  ExpectTrack(Rendered(c.keys, c.tone, c.passes), c.track);
}

// The header is written before the first sample from this measure.
TEST_P(Rendering, IsMeasuredBeforehandToTheSample) {
  const RenderCase& c = GetParam();
  const std::int64_t length = c.track.empty() ? 0 : c.track.back().to_ms * kSamplesPerMs;
  EXPECT_EQ(MeasureSequence(c.keys, c.tone, c.passes, kMostWavSamples), length);
  if (length > 0) {
    EXPECT_EQ(MeasureSequence(c.keys, c.tone, c.passes, length - 1), std::nullopt);
  }
}

INSTANTIATE_TEST_SUITE_P(
    KeyStrings, Rendering,
    ::testing::Values(
        RenderCase{"TwoLongKeys",
                   U"12",
                   ToneSet::Long,
                   1,
                   {{0, 150, ""}, {150, 350, "S1"}, {350, 550, "S2"}}},
        RenderCase{"ShortKeysCutOffAndRepeated",
                   U"12",
                   ToneSet::Short,
                   2,
                   {{0, 150, ""},
                    {150, 250, "KS1"},
                    {250, 400, "KS2"},
                    {400, 800, ""},
                    {800, 900, "KS1"},
                    {900, 1050, "KS2"}}},
        RenderCase{"OneLongKeyEvery600Ms",
                   U"1",
                   ToneSet::Long,
                   3,
                   {{0, 150, ""},
                    {150, 350, "S1"},
                    {350, 750, ""},
                    {750, 950, "S1"},
                    {950, 1350, ""},
                    {1350, 1550, "S1"}}},
        RenderCase{"OneShortKeyEvery550Ms",
                   U"#",
                   ToneSet::Short,
                   2,
                   {{0, 150, ""}, {150, 300, "KSF"}, {300, 700, ""}, {700, 850, "KSF"}}},
        RenderCase{
            "LowerCaseLettersAreUpperCased",
            U"abcd",
            ToneSet::Long,
            1,
            {{0, 150, ""}, {150, 350, "SA"}, {350, 550, "SB"}, {550, 750, "SC"}, {750, 950, "SD"}}},
        RenderCase{"StarAndHash",
                   U"*#",
                   ToneSet::Short,
                   1,
                   {{0, 150, ""}, {150, 250, "KSE"}, {250, 400, "KSF"}}},
        RenderCase{"SilentStepCutsNothing",
                   U"1x2",
                   ToneSet::Long,
                   1,
                   {{0, 150, ""}, {150, 350, "S1"}, {350, 550, ""}, {550, 750, "S2"}}},
        RenderCase{"NonAsciiIsOneSilentStep",
                   U"\u00E95",
                   ToneSet::Short,
                   1,
                   {{0, 250, ""}, {250, 400, "KS5"}}},
        RenderCase{"PassesThatBeginSilently",
                   U"x1",
                   ToneSet::Long,
                   3,
                   {{0, 350, ""},
                    {350, 550, "S1"},
                    {550, 1150, ""},
                    {1150, 1350, "S1"},
                    {1350, 1950, ""},
                    {1950, 2150, "S1"}}},
        RenderCase{"TrailingSilentStepsEndNothing",
                   U"1yy",
                   ToneSet::Short,
                   2,
                   {{0, 150, ""}, {150, 300, "KS1"}, {300, 900, ""}, {900, 1050, "KS1"}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct SilentCase {
  const char* name;
  std::u32string keys;
  int passes;
};

void PrintTo(const SilentCase& c, std::ostream* os) { *os << c.name; }

class SilentRendering : public ::testing::TestWithParam<SilentCase> {};

// With repeat ticked such a string would cycle for ever: the passes still end.
TEST_P(SilentRendering, EndsWithNoSound) {
  EXPECT_TRUE(Rendered(GetParam().keys, ToneSet::Short, GetParam().passes).empty());
  EXPECT_EQ(MeasureSequence(GetParam().keys, ToneSet::Short, GetParam().passes, kMostWavSamples),
            0);
}

INSTANTIATE_TEST_SUITE_P(KeyStrings, SilentRendering,
                         ::testing::Values(SilentCase{"Empty", U"", 1},
                                           SilentCase{"EmptyRepeated", U"", 1000},
                                           SilentCase{"NoKeysRepeated", U"efg $", 5}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LimitCase {
  const char* name;
  std::u32string keys;
  ToneSet tone;
  int passes;
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class TooLong : public ::testing::TestWithParam<LimitCase> {};

struct BoundCase {
  const char* name;
  std::u32string keys;
  std::int64_t most_samples;
  std::optional<std::int64_t> length;
};

void PrintTo(const BoundCase& c, std::ostream* os) { *os << c.name; }

class Bound : public ::testing::TestWithParam<BoundCase> {};

// The limit holds the last clip's tail, and the player's time while it still runs,
// even when that is silent.
TEST_P(Bound, TakesWhatFitsExactly) {
  const BoundCase& c = GetParam();
  EXPECT_EQ(MeasureSequence(c.keys, ToneSet::Long, 1, c.most_samples), c.length);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, Bound,
    ::testing::Values(
        // One key at 150 ms plays out at 350 ms.
        BoundCase{"ExactlyFull", U"1", 2800, 2800}, BoundCase{"OneSampleShort", U"1", 2799, {}},
        // Silent steps run the player on to 1350 ms after the clip has ended.
        BoundCase{"SilentRunWithinTheLimit", U"1xxxxxx", 1350 * 8, 2800},
        BoundCase{"SilentRunPastTheLimit", U"1xxxxxxxxxxxxxxxxxxxx", 1350 * 8, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The measure stops at the format's limit, so even passes that would run for years
// are refused at once, silent ones included.
TEST_P(TooLong, IsRefusedByTheMeasure) {
  const LimitCase& c = GetParam();
  EXPECT_EQ(MeasureSequence(c.keys, c.tone, c.passes, kMostWavSamples), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    KeyStrings, TooLong,
    ::testing::Values(LimitCase{"MostPassesOfOneKey", U"1", ToneSet::Short, 2147483647},
                      LimitCase{"MostPassesOfNothing", U"", ToneSet::Long, 2147483647},
                      // 1,500,000 steps of 200 ms each.
                      LimitCase{"EightyThreeHours", std::u32string(1500, U'5'), ToneSet::Long,
                                1000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RenderSequence, StopsWhenTheSinkRefuses) {
  CollectedTrack track(1000);
  EXPECT_FALSE(RenderSequence(U"123456789", ToneSet::Long, 1000, track));
  EXPECT_LE(track.samples.size(), 500u);
}

}  // namespace
}  // namespace quimbel
