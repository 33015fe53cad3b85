// Where the player's starts and plans land in the stream: a plan confirmed by its
// starts stays as written, a change replaces only what follows it, a late start
// sounds whole and moves the starts after it, and nothing is ever played twice.
#include "sounds/stream_schedule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "sounds/start_queue.h"

namespace quimbel {
namespace {

// Two clips of 1000 samples; moments in ms map to positions 8 samples a ms, as at 8 kHz.
const std::vector<std::uint8_t> kA(2000, 1);
const std::vector<std::uint8_t> kB(2000, 2);

StreamSchedule::Timed At(std::int64_t ms) { return {ms * 1000, ms * 8}; }
StreamSchedule::Planned PlanA(std::int64_t ms) { return {kA, At(ms)}; }

// The first samples of the clips placed, in order.
std::vector<std::int64_t> Firsts(const StreamSchedule& schedule) {
  std::vector<std::int64_t> firsts;
  for (const ClipTimeline::Clip& clip : schedule.Timeline().Clips()) firsts.push_back(clip.first);
  return firsts;
}

TEST(StreamSchedule, AStartThatConfirmsItsPlanChangesNothing) {
  StreamSchedule schedule;
  const StreamSchedule::Planned plan[] = {PlanA(100), PlanA(300), PlanA(500)};
  EXPECT_EQ(schedule.Plan(0, 1600'000, plan, 0), 800);
  EXPECT_EQ(schedule.Start(kA, At(100), 0), ClipTimeline::kUnchanged);
  const StreamSchedule::Planned rest[] = {PlanA(300), PlanA(500), PlanA(700)};
  // Only the start the new plan adds at its far end is new.
  EXPECT_EQ(schedule.Plan(100'000, 1700'000, rest, 0), 700 * 8);
  EXPECT_EQ(Firsts(schedule), (std::vector<std::int64_t>{800, 2400, 4000, 5600}));
}

struct OffMomentCase {
  const char* name;
  std::int64_t soonest;
  std::int64_t first;  // where the start then sounds
};

void PrintTo(const OffMomentCase& c, std::ostream* out) { *out << c.name; }

class PlannedOffItsMoment : public ::testing::TestWithParam<OffMomentCase> {};

// A plan counts whole milliseconds from the instant of a click: a start due on the grid
// of a timer the click did not restart can be planned up to a millisecond late. Its
// own tick, or a later plan, puts it exactly where it belongs, unless the sink has
// already reached it.
TEST_P(PlannedOffItsMoment, ItsTickOrALaterPlanPutsItInPlace) {
  const OffMomentCase& c = GetParam();
  for (const bool by_plan : {false, true}) {
    StreamSchedule schedule;
    const StreamSchedule::Planned plan[] = {{kA, {100'600, 804}}, PlanA(300)};
    schedule.Plan(0, 1600'000, plan, 0);
    if (by_plan) {
      const StreamSchedule::Planned again[] = {PlanA(100), PlanA(300)};
      schedule.Plan(50'000, 1650'000, again, c.soonest);
    } else {
      schedule.Start(kA, At(100), c.soonest);
    }
    EXPECT_EQ(Firsts(schedule), (std::vector<std::int64_t>{c.first, 2400}))
        << (by_plan ? "by a plan" : "by its tick");
  }
}

INSTANTIATE_TEST_SUITE_P(StreamSchedule, PlannedOffItsMoment,
                         ::testing::Values(OffMomentCase{"AheadOfTheSink", 700, 800},
                                           OffMomentCase{"JustAheadOfTheSink", 800, 800},
                                           OffMomentCase{"ReachedByTheSink", 802, 804}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StreamSchedule, ALateConfirmationOfAStartAlreadyHeardPlaysNothing) {
  StreamSchedule schedule;
  const StreamSchedule::Planned plan[] = {PlanA(100), PlanA(300)};
  schedule.Plan(0, 1600'000, plan, 0);
  schedule.ForgetBefore(2000);  // the first clip has played and is forgotten
  // The thread that started it wakes only now, long after.
  EXPECT_EQ(schedule.Start(kA, At(100), 5000), ClipTimeline::kUnchanged);
  EXPECT_EQ(Firsts(schedule), (std::vector<std::int64_t>{2400}));
}

TEST(StreamSchedule, ALatePlanOfStartsAlreadyHeardPlaysNothingAndKeepsTheGrid) {
  StreamSchedule schedule;
  const StreamSchedule::Planned plan[] = {PlanA(100), PlanA(300), PlanA(500)};
  schedule.Plan(0, 1600'000, plan, 0);
  schedule.ForgetBefore(4000);  // the first two have played
  // The step at 0 ms, handled only now after a stall, plans what it planned before
  // and one more.
  const StreamSchedule::Planned again[] = {PlanA(100), PlanA(300), PlanA(500), PlanA(1700)};
  EXPECT_EQ(schedule.Plan(0, 1700'000, again, 3000), 1700 * 8);
  EXPECT_EQ(Firsts(schedule), (std::vector<std::int64_t>{4000, 13600}));
}

TEST(StreamSchedule, AnEmptyPlanTakesBackEveryPlannedStartAfterItsMoment) {
  StreamSchedule schedule;
  const StreamSchedule::Planned plan[] = {PlanA(100), PlanA(300), PlanA(500)};
  schedule.Plan(0, 1600'000, plan, 0);
  // "Stop" between the first and the second key: the first plays out.
  EXPECT_EQ(schedule.Plan(200'000, 1800'000, {}, 1000), 2400);
  EXPECT_EQ(Firsts(schedule), (std::vector<std::int64_t>{800}));
}

TEST(StreamSchedule, AChangedPlanReplacesWhatFollowsFromItsFirstDifference) {
  StreamSchedule schedule;
  const StreamSchedule::Planned plan[] = {PlanA(100), PlanA(300), PlanA(500)};
  schedule.Plan(0, 1600'000, plan, 0);
  const StreamSchedule::Planned other[] = {PlanA(300), {kB, At(500)}};
  EXPECT_EQ(schedule.Plan(150'000, 1750'000, other, 1300), 4000);
}

TEST(StreamSchedule, ALateStartSoundsWholeAtOnceAndTheStartsAfterItFollowAtTheFullStep) {
  StreamSchedule schedule;
  // Nothing planned: the thread that hands these over was held up 50 ms past the first.
  EXPECT_EQ(schedule.Start(kA, At(100), 1200), 1200);
  const StreamSchedule::Planned plan[] = {PlanA(300), PlanA(500)};
  schedule.Plan(100'000, 1700'000, plan, 1200);
  EXPECT_EQ(Firsts(schedule), (std::vector<std::int64_t>{1200, 2800, 4400}));
}

TEST(StreamSchedule, ANewStreamJoinsThePlanWhereItStands) {
  StreamSchedule schedule;
  const StreamSchedule::Planned plan[] = {PlanA(100), PlanA(300), PlanA(500)};
  schedule.Plan(0, 1600'000, plan, 2000, StreamSchedule::Late::Skip);
  // The start due before the stream was there is left out; the others keep the grid.
  EXPECT_EQ(Firsts(schedule), (std::vector<std::int64_t>{2400, 4000}));
}

TEST(StreamSchedule, AfterACorkALateConfirmationOfAStartHeardBeforePlaysNothing) {
  StreamSchedule schedule;
  const StreamSchedule::Planned plan[] = {PlanA(100), PlanA(300)};
  schedule.Plan(0, 1600'000, plan, 0);
  // Both played; the stream corked at 2 s while the thread that confirms them was held.
  schedule.Corked(2000'000);
  EXPECT_EQ(schedule.Start(kA, At(300), 16000), ClipTimeline::kUnchanged);
  // A start after the cork, a new run of sound, sounds.
  EXPECT_EQ(schedule.Start(kA, At(2100), 16000), 16800);
  EXPECT_EQ(Firsts(schedule), (std::vector<std::int64_t>{16800}));
}

TEST(StreamSchedule, AKeysOwnClickCutsInAtOnceAndThePlanGoesOn) {
  StreamSchedule schedule;
  const StreamSchedule::Planned plan[] = {PlanA(100), PlanA(300)};
  schedule.Plan(0, 1600'000, plan, 0);
  EXPECT_EQ(schedule.StartAtOnce(kB, 150'000, 1300), 1300);
  std::vector<std::uint8_t> track(2 * 2600);
  schedule.Timeline().Render(0, track);
  EXPECT_EQ(track[2 * 1299], 1);  // the planned clip until the click's
  EXPECT_EQ(track[2 * 1300], 2);
  EXPECT_EQ(track[2 * 2400], 1);  // the next planned key cuts the click's off
}

struct QueueCase {
  const char* name;
  std::string items;  // S a start, P a plan, in the order queued
  std::string kept;
};

class QueueKeepsLatest : public ::testing::TestWithParam<QueueCase> {};

TEST_P(QueueKeepsLatest, KeepsOnlyWhatALaterPlanLeavesStanding) {
  std::vector<StartQueue::Item> items;
  for (const char kind : std::string(GetParam().items)) {
    if (kind == 'S') {
      items.emplace_back(QueuedStart{});
    } else {
      items.emplace_back(QueuedPlan{});
    }
  }
  KeepLatest(items);
  std::string kept;
  for (const auto& item : items) kept += std::holds_alternative<QueuedPlan>(item) ? 'P' : 'S';
  EXPECT_EQ(kept, GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(Queues, QueueKeepsLatest,
                         ::testing::Values(QueueCase{"Empty", "", ""},
                                           QueueCase{"StartsOnly", "SSS", "S"},
                                           QueueCase{"PlanAfterStarts", "SSPS", "SPS"},
                                           QueueCase{"TwoPlans", "PSPSS", "SPSS"},
                                           QueueCase{"PlanFirst", "PSS", "PSS"},
                                           QueueCase{"PlansOnly", "PPP", "P"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quimbel
