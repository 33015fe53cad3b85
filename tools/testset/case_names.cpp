/*
 * Spells sweep values and keys for file names, and turns a profile's limits into the list of
 * outcomes a receiver may give.
 */
#include "tools/testset/case_names.h"

#include <array>
#include <charconv>
#include <cmath>

#include "sequencer/key_table.h"

namespace quimbel::testset {

std::string Decimal(double value) {
  // The shortest form of a double takes at most 24 characters, so the conversion cannot run out of
  // room.
  std::array<char, 32> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
  return std::string(text.data(), result.ptr);
}

std::string Signed(double value) {
  // Catches negative zero too, which Decimal would write as "-0".
  if (value == 0) return "0";
  return (value < 0 ? "minus" : "plus") + Decimal(std::fabs(value));
}

std::string KeyAt(std::size_t index) {
  return std::string(1, KeyTable[index % KeyTable.size()].key);
}

std::string KeyFileName(char key) {
  if (key == '*') return "star";
  if (key == '#') return "hash";
  return std::string(1, key);
}

bool Within(double value, const std::optional<Limit>& limit, Side side) {
  if (!limit) return false;
  // A value exactly on the bound is inside only if the limit says so.
  if (value == limit->value) return limit->inclusive;
  return side == Side::AtLeast ? value > limit->value : value < limit->value;
}

std::vector<std::string> Judged(const std::string& sent, bool accept, bool reject,
                                const std::string& otherwise) {
  // Acceptance is looked at first, so it wins where both hold.
  if (accept) return {sent};
  if (reject) return {otherwise};
  return {sent, otherwise};
}

}  // namespace quimbel::testset
