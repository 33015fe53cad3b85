// The stream's life against a fake server clock: where a run of sound is anchored, when
// the server's reports may take the mapping over and when they may not, after a server
// restart, a stopped server, an underrun and a cork.
#include "sounds/stream_life.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

namespace quimbel {
namespace {

using std::chrono::milliseconds;
using Phase = StreamLife::Phase;
using Report = StreamLife::Report;

constexpr int kRate = 8000;  // 8 samples a millisecond

StreamLife::Micros Ms(std::int64_t ms) { return milliseconds(ms); }

// A report current at `at_ms`: the server reads `read` next, the sink renders
// `latency_ms` ahead of what is heard.
Report Reported(std::int64_t at_ms, std::int64_t read, std::int64_t latency_ms, bool playing) {
  return {Ms(at_ms), Ms(latency_ms), read, playing};
}

// A new stream, uncorked at 10 s with nothing written, whose first reports say it is
// played and read on where its anchor put it: it runs from 10 s on, position 0 heard
// at 10 s.
StreamLife Running() {
  StreamLife life(kRate);
  life.Opened();
  life.Uncork(Ms(10'000), 0, std::nullopt);
  EXPECT_FALSE(life.Take(Reported(10'010, 80, 0, true)));
  EXPECT_FALSE(life.Take(Reported(10'020, 160, 0, true)));
  EXPECT_EQ(life.Current(), Phase::Running);
  return life;
}

TEST(StreamLife, AfterARestartTheSinkPlaysOutARecordersBufferFirst) {
  StreamLife life(kRate);
  life.Opened();
  // The new stream's first start anchors on nothing: position 0 heard at 10 s.
  life.Uncork(Ms(10'000), 0, std::nullopt);
  EXPECT_EQ(life.Current(), Phase::New);
  EXPECT_EQ(life.Late(), StreamSchedule::Late::Skip);
  // The sink still holds 1.4 s it rendered for a recorder before the stream began.
  EXPECT_TRUE(life.Take(Reported(10'005, 0, 1400, false)));
  EXPECT_EQ(life.Current(), Phase::Reported);
  EXPECT_EQ(life.PositionAt(Ms(11'405)), 0);
  // Nothing of ours is taken before then.
  EXPECT_GE(life.Soonest(Ms(10'010)), 0);
  // Played at last and read on, 5 ms from where the mapping says: close enough, it
  // stands.
  EXPECT_FALSE(life.Take(Reported(11'500, 760, 5, true)));
  EXPECT_FALSE(life.Take(Reported(11'600, 1560, 5, true)));
  EXPECT_EQ(life.Current(), Phase::Running);
  EXPECT_EQ(life.Late(), StreamSchedule::Late::Follow);
  EXPECT_EQ(life.PositionAt(Ms(11'405)), 0);
}

TEST(StreamLife, ThePlayedReportTakesTheMappingWhenTheFirstReportWasNear) {
  StreamLife life(kRate);
  life.Opened();
  life.Uncork(Ms(10'000), 0, std::nullopt);
  EXPECT_FALSE(life.Take(Reported(10'010, 0, 30, false)));  // 20 ms off: it stands
  EXPECT_EQ(life.Current(), Phase::Reported);
  // Then played and read on, and heard 300 ms later than mapped.
  EXPECT_FALSE(life.Take(Reported(10'400, 800, 0, true)));
  EXPECT_TRUE(life.Take(Reported(10'500, 1600, 0, true)));
  EXPECT_EQ(life.PositionAt(Ms(10'500)), 1600);
}

struct ReadOnCase {
  const char* name;
  std::int64_t off_ms;  // how much later than mapped the stream is heard once read on
  bool taken;
};

class AfterARestart : public ::testing::TestWithParam<ReadOnCase> {};

// A freshly started PipeWire says it plays the new stream while its read index stands
// at its first period, 30 ms from the mapping (within what a first report may be off),
// then reads on where the stream is really heard. The mapping is taken from the report
// of the stream read on when it is further off than a first report may be.
TEST_P(AfterARestart, TheAnchorIsCheckedOnceTheServerReadsOn) {
  StreamLife life(kRate);
  life.Opened();
  life.Uncork(Ms(10'000), 0, std::nullopt);
  EXPECT_FALSE(life.Take(Reported(10'005, 0, 0, false)));
  EXPECT_FALSE(life.Take(Reported(10'045, 120, 0, true)));
  EXPECT_FALSE(life.Take(Reported(10'065, 120, 0, true)));
  EXPECT_EQ(life.Current(), Phase::Reported);
  EXPECT_EQ(life.Late(), StreamSchedule::Late::Skip);
  const std::int64_t read = 8 * (115 - GetParam().off_ms);
  EXPECT_EQ(life.Take(Reported(10'115, read, 0, true)), GetParam().taken);
  EXPECT_EQ(life.Current(), Phase::Running);
  EXPECT_EQ(life.PositionAt(Ms(10'115)), GetParam().taken ? read : 920);
}

INSTANTIATE_TEST_SUITE_P(Offsets, AfterARestart,
                         ::testing::Values(ReadOnCase{"Near", 15, false},
                                           ReadOnCase{"AsFarAsTheFirstReport", 30, false},
                                           ReadOnCase{"Far", 65, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct StrayCase {
  const char* name;
  Report report;
};

class OnceRunning : public ::testing::TestWithParam<StrayCase> {};

// Once the server has played the stream, no report moves the mapping at once: a
// stopped server, an underrun or a report of the stream held up say where this stream
// lags, not where a key belongs.
TEST_P(OnceRunning, NoReportTakesTheMappingOver) {
  StreamLife life = Running();
  EXPECT_FALSE(life.Take(GetParam().report));
  EXPECT_EQ(life.PositionAt(Ms(12'000)), 16'000);
  EXPECT_EQ(life.Current(), Phase::Running);
}

INSTANTIATE_TEST_SUITE_P(
    Reports, OnceRunning,
    ::testing::Values(
        // SIGSTOP of the server for 500 ms: the stream is heard that much later.
        StrayCase{"TheServerStopped", Reported(11'500, 8'000, 10, true)},
        StrayCase{"AnUnderrun", Reported(11'500, 12'000, 10, false)},
        StrayCase{"ALongLatency", Reported(11'500, 12'000, 900, true)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StreamLife, AfterAStoppedServerNothingIsPlacedBeforeWhatItHasRead) {
  StreamLife life = Running();
  // The server stopped for 500 ms: at 11.5 s it reads what the mapping put at 11 s.
  life.Take(Reported(11'500, 8'000, 10, true));
  EXPECT_EQ(life.Soonest(Ms(11'501)), life.PositionAt(Ms(11'501) + Ms(10) + Ms(2)));
  life.Take(Reported(11'600, 20'000, 10, true));
  EXPECT_EQ(life.Soonest(Ms(11'601)), 20'000);
}

TEST(StreamLife, TheMappingFollowsTheServersReportsOneSampleAtATimeOnceSettled) {
  StreamLife life = Running();
  // The server reports the stream heard 100 ms later than mapped; it ran only 0.5 s.
  life.Take(Reported(10'500, 3200, 0, true));
  life.Follow(Ms(10'500));
  EXPECT_EQ(life.PositionAt(Ms(10'500)), 4000);
  life.Follow(Ms(11'000));
  EXPECT_EQ(life.PositionAt(Ms(10'500)), 3999);
  // No more than one sample between two keys, however often the plans come: no
  // interval moves by more, the 200 ms of "100 ms" included.
  life.Follow(Ms(11'100));
  life.Follow(Ms(11'200));
  EXPECT_EQ(life.PositionAt(Ms(10'500)), 3999);
  life.Follow(Ms(11'250));
  EXPECT_EQ(life.PositionAt(Ms(10'500)), 3998);
}

struct FollowCase {
  const char* name;
  Report report;
  std::int64_t at_11s;  // the position mapped to 11 s after a follow at 11.2 s
};

class Following : public ::testing::TestWithParam<FollowCase> {};

TEST_P(Following, TheMappingMovesOnlyForAPlayingReportBeyondTheTolerance) {
  StreamLife life = Running();
  life.Take(GetParam().report);
  life.Follow(Ms(11'200));
  EXPECT_EQ(life.PositionAt(Ms(11'000)), GetParam().at_11s);
}

INSTANTIATE_TEST_SUITE_P(
    Reports, Following,
    ::testing::Values(FollowCase{"WithinTheTolerance", Reported(11'000, 8150, 0, true), 8000},
                      FollowCase{"BeyondIt", Reported(11'000, 8170, 0, true), 8001},
                      FollowCase{"BeyondItEarlier", Reported(11'000, 7830, 0, true), 7999},
                      // An underrun: the read index stands, the stream is not played.
                      FollowCase{"AnUnderrun", Reported(11'000, 6000, 0, false), 8000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StreamLife, AMissingServerIsTriedAgainASecondAfterTheLastTry) {
  StreamLife life(kRate);
  EXPECT_TRUE(life.MayConnect(Ms(0)));
  life.Connecting(Ms(0));
  EXPECT_FALSE(life.MayConnect(Ms(999)));
  EXPECT_TRUE(life.MayConnect(Ms(1000)));
  life.Opened();
  EXPECT_FALSE(life.MayConnect(Ms(5000)));
  life.Lost();
  EXPECT_TRUE(life.MayConnect(Ms(5000)));
}

// The stream corks after a stall of the window's thread longer than the plan, and the
// keys caught up after it come at once.
TEST(StreamLife, AnUncorkRightAfterACorkAnchorsOnTheServersReportOfTheCorkedStream) {
  StreamLife life = Running();
  // Playing, the server's latest report came 0.9 s before the cork.
  const Report before = Reported(11'100, 8'800, 10, true);
  life.Take(before);
  life.Cork();
  EXPECT_FALSE(life.MayUncork());
  // A report already on its way when the cork was sent says no more.
  life.Take(Reported(12'001, 16'000, 10, true));
  EXPECT_FALSE(life.MayUncork());
  life.CorkTaken();
  const Report corked = Reported(12'003, 16'080, 10, false);
  life.Take(corked);
  ASSERT_TRUE(life.MayUncork());
  life.Uncork(Ms(12'004), 16'560, corked);
  // The first key after it is heard where its moment says, not 0.9 s off.
  EXPECT_EQ(life.PositionAt(Ms(12'014)), 16'080);
  EXPECT_EQ(life.Current(), Phase::Running);
}

TEST(StreamLife, ACorkedStreamUncorksWhereItStoodAndRunsOn) {
  StreamLife life = Running();
  life.Cork();
  EXPECT_EQ(life.Current(), Phase::Corked);
  life.CorkTaken();
  // The server, corked, reads at 30000 next, with 10 ms rendered ahead.
  life.Take(Reported(14'000, 30'000, 10, false));
  ASSERT_TRUE(life.MayUncork());
  life.Uncork(Ms(20'000), 30'480, Reported(14'000, 30'000, 10, false));
  EXPECT_EQ(life.Current(), Phase::Running);
  EXPECT_EQ(life.PositionAt(Ms(20'010)), 30'000);
  EXPECT_EQ(life.Late(), StreamSchedule::Late::Follow);
}

}  // namespace
}  // namespace quimbel
