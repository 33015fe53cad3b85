// Error rates against published values of the two intervals.
#include "tools/testset/error_rates.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quimbel::testset {
namespace {

TEST(ErrorRates, GiveTheShareWithItsWilsonInterval) {
  const struct {
    int hits;
    int trials;
    double value, low, high;
  } table[] = {
      {8, 10, 0.8, 0.4902, 0.9433},  {0, 20, 0, 0, 0.1611}, {20, 20, 1, 0.8389, 1},
      {10, 20, 0.5, 0.2993, 0.7007}, {1, 1, 1, 0.2065, 1},  {95, 100, 0.95, 0.8882, 0.9785},
  };
  for (const auto& row : table) {
    const auto share = ShareOf(row.hits, row.trials);
    ASSERT_TRUE(share) << row.hits << "/" << row.trials;
    EXPECT_DOUBLE_EQ(share->value, row.value);
    EXPECT_NEAR(share->low, row.low, 5e-5) << row.hits << "/" << row.trials;
    EXPECT_NEAR(share->high, row.high, 5e-5) << row.hits << "/" << row.trials;
  }
  EXPECT_FALSE(ShareOf(0, 0));
  EXPECT_FALSE(ShareOf(3, 2));
  EXPECT_FALSE(ShareOf(-1, 2));
}

// The exact Poisson interval's ends, as tabulated (Garwood 1936) for 0, 1 and 10 events
// and as a 40-digit evaluation of the incomplete gamma function gives them beyond: the
// interval must hold its own estimate at any count a long talk-off run reaches.
TEST(ErrorRates, GiveFalseKeysPerHourWithThePoissonInterval) {
  const struct {
    int events;
    double seconds;
    double value, low, high;
  } table[] = {
      {0, 3600, 0, 0, 3.68888},
      {1, 3600, 1, 0.0253178, 5.57164},
      {10, 3600, 10, 4.79539, 18.3904},
      {1, 1800, 2, 0.0506356, 11.1433},  // half an hour: twice the rate
      {100, 3600, 100, 81.3640, 121.627},
      {834, 3600, 834, 778.351, 892.577},
      {834, 2760.2, 1087.747, 1015.167, 1164.146},
      {10000, 3600, 10000, 9804.952, 10197.952},
      {1000000, 3600, 1000000, 998040.98, 1001961.91},
  };
  for (const auto& row : table) {
    const auto rate = PerHour(row.events, row.seconds);
    ASSERT_TRUE(rate) << row.events;
    const double tolerance = 1e-5 * std::max(1.0, row.value);
    EXPECT_NEAR(rate->value, row.value, tolerance) << row.events;
    EXPECT_NEAR(rate->low, row.low, tolerance) << row.events;
    EXPECT_NEAR(rate->high, row.high, tolerance) << row.events;
  }
  EXPECT_FALSE(PerHour(1, 0));
}

}  // namespace
}  // namespace quimbel::testset
