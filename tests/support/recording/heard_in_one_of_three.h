// For tests that judge what a real sound server played: a shared machine now and then
// stalls the server past any margin (a late write lands after the sink has rendered),
// while a fault of the player is heard in every attempt. The check runs until one
// attempt passes, three at most; every attempt heard off is printed.
#pragma once

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <iostream>
#include <string>

namespace quimbel::testing {

template <typename Check>
void HeardInOneOfThree(Check check) {
  std::string heard;
  for (int attempt = 1; attempt <= 3; ++attempt) {
    ::testing::TestPartResultArray failures;
    {
      const ::testing::ScopedFakeTestPartResultReporter intercept(
          ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
      check();
    }
    if (failures.size() == 0) return;
    std::string report = "attempt " + std::to_string(attempt) + " heard off:\n";
    for (int i = 0; i < failures.size(); ++i) {
      const ::testing::TestPartResult& failure = failures.GetTestPartResult(i);
      report += std::string(failure.file_name() ? failure.file_name() : "?") + ":" +
                std::to_string(failure.line_number()) + ": " + failure.message() + "\n";
    }
    std::cout << report << std::flush;
    heard += report;
  }
  ADD_FAILURE() << "heard off in all three attempts:\n" << heard;
}

}  // namespace quimbel::testing
