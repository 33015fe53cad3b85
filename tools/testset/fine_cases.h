// The fine sweep, from which a receiver's data-sheet figures are read: small steps each
// side of the limits, every value on the same keys, so that a key's own fault is not
// taken for the value's.
#pragma once

#include <string_view>
#include <vector>

#include "tools/testset/cases.h"
#include "tools/testset/profile.h"

namespace quimbel::testset {

// Frequency: one tone group off by 0.1 % to 5 % either way, on all 16 keys.
inline constexpr double kFineFrequencyStepPct = 0.1;
inline constexpr int kFineFrequencySteps = 50;
// Twist: -14 to +10 dB in 0.5 dB, on the keys that take every frequency once.
inline constexpr double kFineTwistStepDb = 0.5;
inline constexpr double kFineTwistLowestDb = -14;
inline constexpr double kFineTwistHighestDb = 10;
inline constexpr std::string_view kFineTwistKeys = "159D";

// Every case of the fine sweep, expected as the profile judges it.
std::vector<TestCase> FineCases(const Profile& profile);

}  // namespace quimbel::testset
