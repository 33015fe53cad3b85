// How the cases of a test set name their values, keys and files, and state what a
// receiver may decode of them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tools/testset/profile.h"

namespace quimbel::testset {

// The shortest decimal that reads back as the value: "-3.5", "23", "0".
std::string Decimal(double value);

// For file names, which never start with '-': "minus3.5", "plus4", "0".
std::string Signed(double value);

// The key table's keys in turn, so that a table of cases sweeps every frequency.
std::string KeyAt(std::size_t index);

// "5", "star", "hash".
std::string KeyFileName(char key);

// Whether a value lies at or beyond a bound, in the direction given; never where the
// source gives no bound.
enum class Side { AtLeast, AtMost };
bool Within(double value, const std::optional<Limit>& limit, Side side);

// Outcomes: only the keys sent; `otherwise` (no key by default); or either of the two.
std::vector<std::string> Judged(const std::string& sent, bool accept, bool reject,
                                const std::string& otherwise = "");

}  // namespace quimbel::testset
