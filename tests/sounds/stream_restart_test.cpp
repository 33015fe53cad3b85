// A new stream after a sound server restart, in simulated positions: how far the sink
// may have taken the stream by the server's reports (a stretch rendered before the
// stream began, then blocks), and a plan placed again by its moments once the server
// says where the stream is heard, without playing any key twice or late.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "sounds/sink_reach.h"
#include "sounds/stream_clock.h"
#include "sounds/stream_schedule.h"

namespace quimbel {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

struct TimingReport {
  int at_ms;
  int latency_ms;
  bool playing;
};

struct ReachCase {
  const char* name;
  std::vector<TimingReport> reports;
  int now_ms;
  int reach_ms;  // the instant the sink may have rendered by now
};

class SinkReachCases : public ::testing::TestWithParam<ReachCase> {};

TEST_P(SinkReachCases, IsTheLatestReportsInstantOrARecentBlockBeyondNow) {
  SinkReach reach(milliseconds(2000));
  for (const TimingReport& report : GetParam().reports) {
    reach.Report(milliseconds(report.at_ms), milliseconds(report.latency_ms), report.playing);
  }
  EXPECT_EQ(reach.Reach(milliseconds(GetParam().now_ms)), milliseconds(GetParam().reach_ms));
}

INSTANTIATE_TEST_SUITE_P(
    Reports, SinkReachCases,
    ::testing::Values(
        ReachCase{"NothingReportedYet", {}, 1000, 1000},
        // A recorder held the sink at a long latency: it plays out 1.4 s it rendered
        // before the stream began, and takes nothing of ours before then.
        ReachCase{"ALongStretchRenderedBeforeTheStream", {{0, 1400, false}}, 500, 1400},
        ReachCase{"ThatStretchPlayedOut", {{0, 1400, false}}, 1500, 1500},
        // It never counts as a block: once the stream plays, the block is its own.
        ReachCase{"ThenTheStreamPlaysInSmallBlocks",
                  {{0, 1400, false}, {1400, 5, true}, {1500, 3, true}},
                  1600,
                  1605},
        // The sink rewound part of the stretch: the latest report stands.
        ReachCase{"ARewoundStretch", {{0, 1400, false}, {100, 1200, false}}, 200, 1300},
        ReachCase{"TheLargestBlockPlayed", {{0, 30, true}, {1500, 5, true}}, 1600, 1630},
        ReachCase{
            "StandsIntoTheNextSpan", {{0, 30, true}, {1500, 5, true}, {2500, 5, true}}, 2600, 2630},
        ReachCase{"ButNotBeyondIt",
                  {{0, 30, true}, {1500, 5, true}, {2500, 5, true}, {4600, 4, true}},
                  4700,
                  4705},
        ReachCase{"NorAfterALongSilence", {{0, 30, true}, {4500, 5, true}}, 4600, 4605}),
    [](const auto& info) { return std::string(info.param.name); });

struct NearCase {
  std::int64_t heard;  // position the server reports heard at 10 s; the mapping says 80000
  bool near;
};

class StreamClockNear : public ::testing::TestWithParam<NearCase> {};

TEST_P(StreamClockNear, WithinTheToleranceEitherWay) {
  StreamClock clock(8000, microseconds(20'000), microseconds(125));
  clock.Anchor(0, microseconds(0));
  EXPECT_EQ(clock.Near({GetParam().heard, microseconds(10'000'000)}, microseconds(50'000)),
            GetParam().near);
}

// 50 ms at 8000 per second is 400 samples.
INSTANTIATE_TEST_SUITE_P(Offsets, StreamClockNear,
                         ::testing::Values(NearCase{80000, true}, NearCase{80400, true},
                                           NearCase{79600, true}, NearCase{80401, false},
                                           NearCase{79599, false}, NearCase{68800, false}),
                         [](const auto& info) {
                           return "Heard" + std::to_string(info.param.heard);
                         });

// Clips of 1000 samples; the keys every 200 ms from 10 s on.
const std::vector<std::uint8_t> kKey(2000, 1);
const StreamClock::Micros kKeyLead = milliseconds(30);

// A moment in ms as the schedule counts it, in µs.
std::int64_t Us(std::int64_t ms) { return ms * 1000; }

std::vector<std::int64_t> FirstsOf(const StreamSchedule& schedule) {
  std::vector<std::int64_t> firsts;
  for (const ClipTimeline::Clip& clip : schedule.Timeline().Clips()) firsts.push_back(clip.first);
  return firsts;
}

// The plan of the keys at 10 s + 200 ms * i, for i in [first, last], as the service
// places it through `clock`.
std::vector<StreamSchedule::Planned> Keys(const StreamClock& clock, int first, int last) {
  std::vector<StreamSchedule::Planned> keys;
  for (int i = first; i <= last; ++i) {
    const microseconds moment = milliseconds(10'000 + 200 * i);
    keys.push_back({kKey, {moment.count(), clock.PositionAt(moment + kKeyLead)}});
  }
  return keys;
}

// The clips placed from `soonest` on, due where `clock` now maps their moments.
std::vector<StreamSchedule::Planned> Again(const StreamSchedule& schedule, const StreamClock& clock,
                                           std::int64_t soonest) {
  std::vector<StreamSchedule::Planned> again;
  for (const ClipTimeline::Clip& clip : schedule.Timeline().Clips()) {
    if (clip.first < soonest) continue;
    again.push_back(
        {clip.samples, {clip.moment, clock.PositionAt(microseconds(clip.moment) + kKeyLead)}});
  }
  return again;
}

TEST(StreamRestart, ThePlanIsPlacedAgainWhereTheServerSaysTheStreamIsHeard) {
  // The new stream started at 10 s, before the server had said anything: its position
  // 0 was taken to be heard then. The plan of the next 1.6 s is written.
  StreamClock clock(8000, microseconds(20'000), microseconds(125));
  clock.Anchor(0, milliseconds(10'000));
  StreamSchedule schedule;
  schedule.Plan(Us(10'000), Us(11'600), Keys(clock, 1, 8), 16, StreamSchedule::Late::Skip);
  EXPECT_EQ(FirstsOf(schedule),
            (std::vector<std::int64_t>{1840, 3440, 5040, 6640, 8240, 9840, 11440, 13040}));
  // The sink first played 1.4 s it had rendered before: the server's first report of
  // the stream played says position 0 is heard at 11.4 s.
  clock.Anchor(0, milliseconds(11'400));
  const std::int64_t soonest = clock.PositionAt(milliseconds(11'405) + milliseconds(2));
  // What fell due before then is left out; the rest lands on the grid, 11200 samples
  // (1.4 s) earlier in the stream than first written, from the first change.
  EXPECT_EQ(schedule.Rejoin(Again(schedule, clock, 0), soonest), 240);
  EXPECT_EQ(FirstsOf(schedule), (std::vector<std::int64_t>{240, 1840}));
  // The next tick confirms its key and plans the key after the last: nothing moves,
  // and a late confirmation of a key left out plays nothing.
  EXPECT_EQ(schedule.Start(kKey, Keys(clock, 7, 7)[0].at, soonest + 400), ClipTimeline::kUnchanged);
  EXPECT_EQ(schedule.Start(kKey, Keys(clock, 2, 2)[0].at, soonest + 400), ClipTimeline::kUnchanged);
  schedule.Plan(Us(11'400), Us(13'000), Keys(clock, 8, 9), soonest + 400);
  EXPECT_EQ(FirstsOf(schedule), (std::vector<std::int64_t>{240, 1840, 3440}));
}

TEST(StreamRestart, WhatTheServerMayHaveTakenStaysAndThePlanGoesBackOnTheGrid) {
  StreamClock clock(8000, microseconds(20'000), microseconds(125));
  clock.Anchor(0, milliseconds(10'000));
  StreamSchedule schedule;
  // A start handed over 100 ms late sounds at once and the plan follows it.
  schedule.Start(kKey, Keys(clock, 0, 0)[0].at, 1040);
  schedule.Plan(Us(10'000), Us(11'600), Keys(clock, 1, 3), 1040);
  EXPECT_EQ(FirstsOf(schedule), (std::vector<std::int64_t>{1040, 2640, 4240, 5840}));
  // The server says the stream is heard 50 ms later than mapped; it may have taken up
  // to 1200. The late clip that began before stays; the others are placed by their
  // moments, as a new stream joins the plan: the lateness is not carried.
  clock.Anchor(0, milliseconds(10'050));
  EXPECT_EQ(schedule.Rejoin(Again(schedule, clock, 1200), 1200), 1440);
  EXPECT_EQ(FirstsOf(schedule), (std::vector<std::int64_t>{1040, 1440, 3040, 4640}));
}

TEST(ClipTimeline, ReplacesTheClipsFromAPositionOn) {
  ClipTimeline timeline;
  timeline.Place({kKey, 100, 1});
  timeline.Place({kKey, 2000, 2});
  timeline.Place({kKey, 4000, 3});
  EXPECT_EQ(timeline.ReplaceFrom(2000, {{kKey, 2000, 2}, {kKey, 3000, 3}}), 3000);
  std::vector<std::int64_t> firsts;
  for (const ClipTimeline::Clip& clip : timeline.Clips()) firsts.push_back(clip.first);
  EXPECT_EQ(firsts, (std::vector<std::int64_t>{100, 2000, 3000}));
}

}  // namespace
}  // namespace quimbel
