// How the cases of a test set name their values, keys and files, and state what a
// receiver may decode of them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quimbel::testset {

// The shortest decimal that reads back as the value: "-3.5", "23", "0".
std::string Decimal(double value);

// For file names, which never start with '-': "minus3.5", "plus4", "0".
std::string Signed(double value);

// The key table's keys in turn, so that a table of cases sweeps every frequency.
std::string KeyAt(std::size_t index);

// "5", "star", "hash".
std::string KeyFileName(char key);

// Outcomes: only the keys sent; `otherwise` (no key by default); or either of the two.
std::vector<std::string> Judged(const std::string& sent, bool accept, bool reject,
                                const std::string& otherwise = "");

}  // namespace quimbel::testset
