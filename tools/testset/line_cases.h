// The cases beyond one impairment at a time: what real lines do to a key (tones
// deviated in opposite directions, keys in quick succession, random phases and a
// delay between the tones, dial tone and mains hum underneath, the fastest signalling
// the profile accepts) and the profile's limits taken together at its corners.
#pragma once

#include <vector>

#include "tools/testset/cases.h"
#include "tools/testset/prng.h"
#include "tools/testset/profile.h"

namespace quimbel::testset {

// The dial tone of North American lines (350 + 440 Hz, each -13 dBm0) and the mains
// frequencies whose hum a line picks up.
inline constexpr double kDialToneHz[] = {350, 440};
inline constexpr double kDialToneDbm0 = -13;
inline constexpr double kMainsHz[] = {50, 60};
// The delays of the high tone after the low one, ms: a few, as a line's group delay
// between 697 and 1633 Hz gives.
inline constexpr double kHighDelaysMs[] = {0, 1, 2, 3, 5};
inline constexpr double kHighDelayStepMs = 1;
inline constexpr double kHumDbm0[] = {-30, -20, -10};
inline constexpr double kHumStepDb = 10;

// Every such case of the profile, in the order of the manifest. The cases that vary by
// chance (starting phases; the noise follows from each file's own seed) draw from `prng`.
std::vector<TestCase> LineCases(const Profile& profile, Prng& prng);

}  // namespace quimbel::testset
