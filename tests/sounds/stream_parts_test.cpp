// The pure parts of the sound service: laying the current clip onto the stream, and
// mapping moments to stream positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "sounds/clip_timeline.h"
#include "sounds/stream_clock.h"

namespace quimbel {
namespace {

using std::chrono::microseconds;

std::vector<std::uint8_t> Samples(std::initializer_list<std::int16_t> values) {
  std::vector<std::uint8_t> bytes;
  for (std::int16_t v : values) {
    bytes.push_back(static_cast<std::uint8_t>(v & 0xff));
    bytes.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
  }
  return bytes;
}

std::vector<std::uint8_t> Rendered(const ClipTimeline& timeline, std::int64_t from, int count) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(count) * 2, 0xee);
  timeline.Render(from, out);
  return out;
}

TEST(ClipTimeline, RendersSilenceAroundTheClip) {
  const auto clip = Samples({1, -2, 3});
  ClipTimeline timeline;
  timeline.Place({clip, 10});
  EXPECT_EQ(Rendered(timeline, 8, 7), Samples({0, 0, 1, -2, 3, 0, 0}));
  EXPECT_EQ(timeline.End(), 13);
}

TEST(ClipTimeline, RendersAnyStretchInsideTheClip) {
  const auto clip = Samples({1, -2, 3, 4});
  ClipTimeline timeline;
  timeline.Place({clip, 100});
  EXPECT_EQ(Rendered(timeline, 101, 2), Samples({-2, 3}));
  EXPECT_EQ(Rendered(timeline, 103, 3), Samples({4, 0, 0}));
}

TEST(ClipTimeline, ANewClipReplacesTheOldOneFromItsFirstSample) {
  const auto first = Samples({5, 5, 5, 5, 5});
  const auto second = Samples({7, 8});
  ClipTimeline timeline;
  timeline.Place({first, 0});
  timeline.Place({second, 2});
  EXPECT_EQ(Rendered(timeline, 2, 4), Samples({7, 8, 0, 0}));
}

TEST(ClipTimeline, NothingPlacedIsSilence) {
  ClipTimeline timeline;
  EXPECT_EQ(Rendered(timeline, -5, 3), Samples({0, 0, 0}));
}

TEST(StreamClock, SpacesPositionsExactlyAsTheInstants) {
  StreamClock clock(8000, microseconds(4000), microseconds(500));
  clock.Anchor(1000, microseconds(5'000'000));
  EXPECT_EQ(clock.PositionAt(microseconds(5'000'000)), 1000);
  EXPECT_EQ(clock.PositionAt(microseconds(5'200'000)), 2600);
  EXPECT_EQ(clock.PositionAt(microseconds(5'000'124)), 1000);  // under one sample
  EXPECT_EQ(clock.PositionAt(microseconds(5'000'125)), 1001);
  EXPECT_EQ(clock.PositionAt(microseconds(4'999'999)), 999);  // floor before the anchor
}

// The stream at 8000 samples per second, position 1000 heard at 5 s; clips due 10 ms
// after moments on a grid of 200 ms (1600 samples).
StreamClock GridClock() {
  StreamClock clock(8000, microseconds(4000), microseconds(500));
  clock.Anchor(1000, microseconds(5'000'000));
  return clock;
}

microseconds Due(int key) { return microseconds(5'000'000 + 200'000 * key + 10'000); }

struct PlacementCase {
  const char* name;
  int key;               // on the grid
  std::int64_t soonest;  // the first position the server has not taken
  std::int64_t first;
};

class FirstSample : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(FirstSample, IsTheDuePositionUnlessThatIsTaken) {
  EXPECT_EQ(GridClock().FirstSample(Due(GetParam().key), GetParam().soonest), GetParam().first);
}

INSTANTIATE_TEST_SUITE_P(Cases, FirstSample,
                         ::testing::Values(PlacementCase{"OnTime", 0, 1000, 1080},
                                           PlacementCase{"OnTimeLater", 3, 2000, 1080 + 3 * 1600},
                                           PlacementCase{"JustInTime", 1, 2680, 2680},
                                           PlacementCase{"LateBySome", 1, 2681, 2681},
                                           PlacementCase{"LateByAWholeStep", 1, 4300, 4300}),
                         [](const auto& info) { return std::string(info.param.name); });

// The stream as written so far, then rewritten from the late clip's first sample on,
// as the service does when a clip cuts in.
TEST(FirstSample, ALateClipCutsOffTheOneBeforeWhereItBeginsAndTheNextIsOnTheGrid) {
  const StreamClock clock = GridClock();
  const std::vector<std::uint8_t> first(2000 * 2, 5);
  const auto late = Samples({7, 8});
  ClipTimeline timeline;
  timeline.Place({first, clock.FirstSample(Due(0), 1000)});
  std::vector<std::uint8_t> stream = Rendered(timeline, 1000, 2000);
  const std::int64_t late_at = clock.FirstSample(Due(1), 2700);
  EXPECT_EQ(late_at, 2700);
  timeline.Place({late, late_at});
  const auto rewritten = Rendered(timeline, late_at, 3000 - static_cast<int>(late_at));
  std::ranges::copy(rewritten, stream.begin() + (late_at - 1000) * 2);
  EXPECT_EQ(std::vector<std::uint8_t>(stream.begin() + (2698 - 1000) * 2,
                                      stream.begin() + (2703 - 1000) * 2),
            (std::vector<std::uint8_t>{5, 5, 5, 5, 7, 0, 8, 0, 0, 0}));
  EXPECT_EQ(clock.FirstSample(Due(2), 2800), 1080 + 2 * 1600);
}

struct Report {
  std::int64_t heard;  // position the server reports heard at 6 s
  int moves;           // samples the mapping moves toward it: 0 or one step of 4
};

void PrintTo(const Report& r, std::ostream* out) { *out << "heard " << r.heard; }

class StreamClockCorrection : public ::testing::TestWithParam<Report> {};

TEST_P(StreamClockCorrection, FollowsTheServerOneStepAtATimeBeyondTheTolerance) {
  StreamClock clock(8000, microseconds(4000), microseconds(500));
  clock.Anchor(0, microseconds(5'000'000));
  const std::int64_t mapped = clock.PositionAt(microseconds(6'000'000));
  EXPECT_EQ(clock.Correct(GetParam().heard, microseconds(6'000'000)), GetParam().moves != 0);
  EXPECT_EQ(clock.PositionAt(microseconds(6'000'000)), mapped + GetParam().moves);
}

// 4 ms at 8000 per second is 32 samples either way of 8000; a step of 0.5 ms is 4.
INSTANTIATE_TEST_SUITE_P(Offsets, StreamClockCorrection,
                         ::testing::Values(Report{8000, 0}, Report{8032, 0}, Report{7968, 0},
                                           Report{8033, 4}, Report{7967, -4}, Report{9000, 4}),
                         [](const auto& info) {
                           return "Heard" + std::to_string(info.param.heard);
                         });

TEST(StreamClock, RepeatedReportsBringTheMappingWithinTheTolerance) {
  StreamClock clock(8000, microseconds(4000), microseconds(500));
  clock.Anchor(0, microseconds(0));
  int steps = 0;
  while (clock.Correct(800, microseconds(0))) ++steps;
  EXPECT_EQ(clock.PositionAt(microseconds(0)), 800 - 32);
  EXPECT_EQ(steps, (800 - 32) / 4);
}

}  // namespace
}  // namespace quimbel
