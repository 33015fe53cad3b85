// Repeated trials of the cases that vary by chance (noise, starting phases), so that a
// decoder's detection can be given as a share of trials rather than one yes or no.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/testset/cases.h"
#include "tools/testset/prng.h"

namespace quimbel::testset {

inline constexpr int kMostTrials = 1000;

// A case whose samples change with the draw: it has noise or random phases.
bool VariesByChance(const TestCase& test_case);

// The set's cases, built by `build` from a generator seeded by `seed` and the trial's
// number, with `trials` versions of each case that varies by chance, named
// "noise-15dB-t01.wav" and on (no suffix for one trial). The other cases come once.
// Every case carries the seed into its noise, so the same seed writes the same bytes.
std::vector<TestCase> WithTrials(const std::function<std::vector<TestCase>(Prng&)>& build,
                                 int trials, std::uint64_t seed);

// The case a trial's file belongs to: "noise-15dB-t07.wav" is "noise-15dB.wav".
std::string CaseOfFile(std::string_view file);

}  // namespace quimbel::testset
