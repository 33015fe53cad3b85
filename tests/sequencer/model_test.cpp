// Long random runs of the sequence player in simulated time, each checked against a
// reference model after every event. A failing run names its seed; set
// QUIMBEL_MODEL_SEED to that value to replay it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>

#include "model_run.h"

namespace quimbel::testing {
namespace {

constexpr int kEvents = 100'000;

class ModelTest : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(ModelTest, RandomRunFollowsTheModel) {
  SCOPED_TRACE("replay with QUIMBEL_MODEL_SEED=" + std::to_string(GetParam()));
  const ModelRunResult result = RunRandomSession(GetParam(), kEvents);
  ASSERT_EQ(result.failure, "");
  // A run that never reached these situations would prove little about them.
  const ModelCoverage& reached = result.coverage;
  EXPECT_GT(reached.sounding_steps, 0);
  EXPECT_GT(reached.silent_steps, 0);
  EXPECT_GT(reached.passes_ended, 0);
  EXPECT_GT(reached.repeat_waits, 0);
  EXPECT_GT(reached.overlaps, 0);
  EXPECT_GT(reached.stops, 0);
  EXPECT_GT(reached.clears, 0);
  EXPECT_GT(reached.events_held_by_wait, 0);
  EXPECT_GT(reached.shortened_below_position, 0);
}

INSTANTIATE_TEST_SUITE_P(FixedSeeds, ModelTest, ::testing::Values(1u, 2u, 20240601u, 0xdecafbadu),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

std::uint64_t SeedOfThisRun() {
  if (const char* given = std::getenv("QUIMBEL_MODEL_SEED")) {
    return std::strtoull(given, nullptr, 0);
  }
  const auto clock = std::chrono::steady_clock::now().time_since_epoch().count();
  return std::random_device{}() ^ static_cast<std::uint64_t>(clock);
}

TEST(ModelVaryingSeed, RandomRunFollowsTheModel) {
  const std::uint64_t seed = SeedOfThisRun();
  SCOPED_TRACE("replay with QUIMBEL_MODEL_SEED=" + std::to_string(seed));
  EXPECT_EQ(RunRandomSession(seed, kEvents).failure, "");
}

}  // namespace
}  // namespace quimbel::testing
