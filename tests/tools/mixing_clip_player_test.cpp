/*
 * Plays lists of timed clips into a collected track and checks which stretch of time each clip
 * fills. A second player, given the same starts but no track, must report as many samples as the
 * first one wrote.
 */
#include "tools/mixing_clip_player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collected_track.h"
#include "track_segments.h"

namespace quimbel {
namespace {

using testing::ExpectTrack;
using testing::Segment;

struct Start {
  Millis at;
  std::string clip;
};

struct MixCase {
  const char* name;
  std::vector<Start> starts;
  // The stretches join without gaps: a start at 10 expects 0 to 10 ahead of the clip, then 10 to
  // 210 for it.
  std::vector<Segment> track;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in MixCase's namespace.
void PrintTo(const MixCase& c, std::ostream* os) { *os << c.name; }

class Mixing : public ::testing::TestWithParam<MixCase> {};

TEST_P(Mixing, LaysEachClipAtItsStart) {
  testing::CollectedTrack track;
  MixingClipPlayer player(&track);
  MixingClipPlayer measure(nullptr);
  for (const Start& start : GetParam().starts) {
    player.Play(start.clip, AtMillis(start.at));
    measure.Play(start.clip, AtMillis(start.at));
  }
  // Only the player with a track is finished; the other's length is read without that call.
  player.Finish();
  ExpectTrack(track.samples, GetParam().track);
  EXPECT_EQ(measure.Length(), std::ssize(track.samples));
}

// Each name becomes part of a test name, so it must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Starts, Mixing,
    ::testing::Values(
        MixCase{"NothingPlayed", {}, {}},
        MixCase{"SilenceBeforeTheFirstClip", {{10, "s1"}}, {{0, 10, ""}, {10, 210, "S1"}}},
        MixCase{
            "ANewStartCutsOff", {{0, "ks1"}, {100, "ks2"}}, {{0, 100, "KS1"}, {100, 250, "KS2"}}},
        MixCase{"SilenceBetweenClips",
                {{0, "s1"}, {300, "s2"}},
                {{0, 200, "S1"}, {200, 300, ""}, {300, 500, "S2"}}},
        MixCase{"BackToBack", {{0, "s1"}, {200, "sa"}}, {{0, 200, "S1"}, {200, 400, "SA"}}},
        MixCase{"SameClipRestarts", {{0, "s1"}, {50, "s1"}}, {{0, 50, "S1"}, {50, 250, "S1"}}},
        MixCase{"UnknownNameCutsNothing", {{0, "s1"}, {100, "s?"}}, {{0, 200, "S1"}}},
        // Longer than any one piece handed on: silence comes in several.
        MixCase{"LongSilence",
                {{0, "ks1"}, {5000, "ks2"}},
                {{0, 150, "KS1"}, {150, 5000, ""}, {5000, 5150, "KS2"}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quimbel
