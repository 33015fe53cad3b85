// Error rates against published values of the two intervals.
#include "tools/testset/error_rates.h"

#include <gtest/gtest.h>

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

// The exact Poisson interval's tabulated ends (Garwood 1936) for 0, 1 and 10 events.
TEST(ErrorRates, GiveFalseKeysPerHourWithThePoissonInterval) {
  const struct {
    int events;
    double seconds;
    double value, low, high;
  } table[] = {
      {0, 3600, 0, 0, 3.6889},
      {1, 3600, 1, 0.0253, 5.5716},
      {10, 3600, 10, 4.7954, 18.3904},
      {1, 1800, 2, 0.0506, 11.1433},  // half an hour: twice the rate
  };
  for (const auto& row : table) {
    const auto rate = PerHour(row.events, row.seconds);
    ASSERT_TRUE(rate) << row.events;
    EXPECT_DOUBLE_EQ(rate->value, row.value);
    EXPECT_NEAR(rate->low, row.low, 1e-4) << row.events;
    EXPECT_NEAR(rate->high, row.high, 1e-4) << row.events;
  }
  EXPECT_FALSE(PerHour(1, 0));
}

}  // namespace
}  // namespace quimbel::testset
