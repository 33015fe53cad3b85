// A failed check in a fuzz target: say which, then abort so that libFuzzer keeps the
// input as a crash.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace quimbel::fuzz {

inline void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "check failed: %s\n", what);
  std::abort();
}

}  // namespace quimbel::fuzz
