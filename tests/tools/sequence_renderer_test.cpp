#include "tools/sequence_renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "track_segments.h"

namespace quimbel {
namespace {

using testing::ExpectTrack;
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
  ExpectTrack(RenderSequence(c.keys, c.tone, c.passes), c.track);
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
  EXPECT_TRUE(RenderSequence(GetParam().keys, ToneSet::Short, GetParam().passes).empty());
}

INSTANTIATE_TEST_SUITE_P(KeyStrings, SilentRendering,
                         ::testing::Values(SilentCase{"Empty", U"", 1},
                                           SilentCase{"EmptyRepeated", U"", 1000},
                                           SilentCase{"NoKeysRepeated", U"efg $", 5}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quimbel
