#pragma once

#include <cstdint>

namespace quimbel {

// a / b rounded toward minus infinity, for b > 0 (plain / truncates toward zero).
constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

}  // namespace quimbel
