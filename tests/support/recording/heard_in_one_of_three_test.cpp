/*
 * Counts the runs of a check to show that a pass ends the attempts and that three failed ones end
 * in a single failure.
 */
#include "heard_in_one_of_three.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace quimbel::testing {
namespace {

TEST(HeardInOneOfThree, PassesWhenALaterAttemptIsHeardRight) {
  int attempts = 0;
  HeardInOneOfThree([&] {
    ++attempts;
    EXPECT_EQ(attempts, 2);
  });
  EXPECT_EQ(attempts, 2);
}

TEST(HeardInOneOfThree, FailsWithEveryAttemptWhenNoneIsHeardRight) {
  int attempts = 0;
  // The fatal failures inside are intercepted; one nonfatal failure carrying the reports comes
  // out, the third included.
  EXPECT_NONFATAL_FAILURE(HeardInOneOfThree([&] {
                            ++attempts;
                            ASSERT_TRUE(false) << "off by " << attempts;
                          }),
                          "off by 3");
  EXPECT_EQ(attempts, 3);
}

}  // namespace
}  // namespace quimbel::testing
