// The pure parts of the sound service: laying the current clip onto the stream, and
// mapping moments to stream positions.
#include <gtest/gtest.h>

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

// Splits each sample into its low byte, then its high byte, so -2 (0xFFFE) becomes FE FF whatever
// the byte order of the machine running the test.
std::vector<std::uint8_t> Samples(std::initializer_list<std::int16_t> values) {
  std::vector<std::uint8_t> bytes;
  for (std::int16_t v : values) {
    bytes.push_back(static_cast<std::uint8_t>(v & 0xff));
    bytes.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
  }
  return bytes;
}

std::vector<std::uint8_t> Rendered(const ClipTimeline& timeline, std::int64_t from, int count) {
  // Two bytes a sample, prefilled with 0xee so that a stretch Render leaves unwritten can't pass
  // for silence.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(count) * 2, 0xee);
  timeline.Render(from, out);
  return out;
}

TEST(ClipTimeline, RendersSilenceAroundTheClip) {
  const auto clip = Samples({1, -2, 3});
  ClipTimeline timeline;
  timeline.Place({clip, 10});
  // Seven samples from 8 on cover positions 8 to 14: two silent, the clip at 10 to 12, two silent.
  // End is one past the last sample, 10 + 3.
  EXPECT_EQ(Rendered(timeline, 8, 7), Samples({0, 0, 1, -2, 3, 0, 0}));
  EXPECT_EQ(timeline.End(), 13);
}

TEST(ClipTimeline, RendersAnyStretchInsideTheClip) {
  const auto clip = Samples({1, -2, 3, 4});
  ClipTimeline timeline;
  timeline.Place({clip, 100});
  EXPECT_EQ(Rendered(timeline, 101, 2), Samples({-2, 3}));
  // Position 103 holds the clip's last sample, so a stretch that starts inside the clip must still
  // turn silent past its end.
  EXPECT_EQ(Rendered(timeline, 103, 3), Samples({4, 0, 0}));
}

TEST(ClipTimeline, ANewClipReplacesTheOldOneFromItsFirstSample) {
  const auto first = Samples({5, 5, 5, 5, 5});
  const auto second = Samples({7, 8});
  ClipTimeline timeline;
  timeline.Place({first, 0});
  timeline.Place({second, 2});
  // The first clip alone would reach position 4. Silence there shows it is cut off for good at 2
  // and doesn't resume once the shorter second clip ends at 4.
  EXPECT_EQ(Rendered(timeline, 2, 4), Samples({7, 8, 0, 0}));
}

TEST(ClipTimeline, NothingPlacedIsSilence) {
  ClipTimeline timeline;
  EXPECT_EQ(Rendered(timeline, -5, 3), Samples({0, 0, 0}));
}

TEST(StreamClock, SpacesPositionsExactlyAsTheInstants) {
  // At 8000 samples a second one sample lasts 125 µs, which sets the boundaries tested below.
  StreamClock clock(8000, microseconds(4000), microseconds(500));
  clock.Anchor(1000, microseconds(5'000'000));
  EXPECT_EQ(clock.PositionAt(microseconds(5'000'000)), 1000);
  // 200 ms is 1600 samples, added to the anchor's 1000.
  EXPECT_EQ(clock.PositionAt(microseconds(5'200'000)), 2600);
  EXPECT_EQ(clock.PositionAt(microseconds(5'000'124)), 1000);  // under one sample
  EXPECT_EQ(clock.PositionAt(microseconds(5'000'125)), 1001);
  // Rounding toward zero would give 1000 here and make the sample at the anchor last twice as long
  // as the others.
  EXPECT_EQ(clock.PositionAt(microseconds(4'999'999)), 999);  // floor before the anchor
}

struct Report {
  std::int64_t heard;  // position the server reports heard at 6 s
  int moves;           // samples the mapping moves toward it: 0 or one step of 4
};

// GoogleTest finds this by argument lookup and uses it to print the parameter in failure messages.
void PrintTo(const Report& r, std::ostream* out) { *out << "heard " << r.heard; }

class StreamClockCorrection : public ::testing::TestWithParam<Report> {};

TEST_P(StreamClockCorrection, FollowsTheServerOneStepAtATimeBeyondTheTolerance) {
  StreamClock clock(8000, microseconds(4000), microseconds(500));
  clock.Anchor(0, microseconds(5'000'000));
  // One second past the anchor, so 8000. It is read before Correct, which may shift the mapping.
  const std::int64_t mapped = clock.PositionAt(microseconds(6'000'000));
  EXPECT_EQ(clock.Correct(GetParam().heard, microseconds(6'000'000)), GetParam().moves != 0);
  EXPECT_EQ(clock.PositionAt(microseconds(6'000'000)), mapped + GetParam().moves);
}

// 4 ms at 8000 per second is 32 samples either way of 8000; a step of 0.5 ms is 4.
INSTANTIATE_TEST_SUITE_P(Offsets, StreamClockCorrection,
                         ::testing::Values(Report{8000, 0}, Report{8032, 0}, Report{7968, 0},
                                           Report{8033, 4}, Report{7967, -4}, Report{9000, 4}),
                         [](const auto& info) {
                           // The suffix must be unique within the suite, so no two cases may share
                           // a heard position.
                           return "Heard" + std::to_string(info.param.heard);
                         });

TEST(StreamClock, RepeatedReportsBringTheMappingWithinTheTolerance) {
  StreamClock clock(8000, microseconds(4000), microseconds(500));
  clock.Anchor(0, microseconds(0));
  // The loop ends only when Correct returns false. Each step moves 4 samples: at 764 the report is
  // 36 off and one more step is taken, at 768 it is 32 off, within the tolerance, after 192 steps.
  int steps = 0;
  while (clock.Correct(800, microseconds(0))) ++steps;
  EXPECT_EQ(clock.PositionAt(microseconds(0)), 800 - 32);
  EXPECT_EQ(steps, (800 - 32) / 4);
}

}  // namespace
}  // namespace quimbel
