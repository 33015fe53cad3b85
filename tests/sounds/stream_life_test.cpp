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
// heard where its anchor put it: it runs from 10 s on, position 0 heard at 10 s.
StreamLife Running() {
  StreamLife life(kRate);
  life.Opened();
  life.Uncork(Ms(10'000), 0, std::nullopt);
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
  // Played at last, 5 ms from where the mapping says: close enough, it stands.
  EXPECT_FALSE(life.Take(Reported(11'500, 760, 5, true)));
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
  // Then played, and heard 300 ms later than mapped.
  EXPECT_TRUE(life.Take(Reported(10'500, 1600, 0, true)));
  EXPECT_EQ(life.PositionAt(Ms(10'500)), 1600);
}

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

TEST(StreamLife, TheMappingFollowsTheServerOneSampleAtATimeOnceSettled) {
  StreamLife life = Running();
  // The server's own time says 100 ms later than mapped; the stream ran only 0.5 s.
  life.Follow(4800, Ms(10'500));
  EXPECT_EQ(life.PositionAt(Ms(10'500)), 4000);
  life.Follow(8800, Ms(11'000));
  EXPECT_EQ(life.PositionAt(Ms(11'000)), 8001);
  // No more than one sample within the shortest step between two keys, however often
  // the server's time is taken: no interval moves by more.
  life.Follow(8850, Ms(11'050));
  EXPECT_EQ(life.PositionAt(Ms(11'000)), 8001);
  life.Follow(9600, Ms(11'100));
  EXPECT_EQ(life.PositionAt(Ms(11'000)), 8002);
  // Within 20 ms it stands.
  StreamLife near = Running();
  near.Follow(8150, Ms(11'000));
  EXPECT_EQ(near.PositionAt(Ms(11'000)), 8000);
}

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
