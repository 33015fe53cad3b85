// description.txt, beside a test set's manifest: what the set is, in words an engineer
// reads before trusting it.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "tools/testset/cases.h"
#include "tools/testset/manifest.h"
#include "tools/testset/profile.h"

namespace quimbel::testset {

inline constexpr std::string_view kDescriptionName = "description.txt";

// The rate and format, the profile with its limits and sources, the nominal signal,
// the level reference, the tone starts, the noise and its ratio both ways, and how
// full scale is kept. `rows` are the cases' manifest lines, in the same order.
std::string SetDescription(const Profile& profile, int rate, std::span<const TestCase> cases,
                           std::span<const ManifestRow> rows);

}  // namespace quimbel::testset
