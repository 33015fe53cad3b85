// Precompiled for every GoogleTest program. Marked as a system header because GCC 12
// otherwise reports its false -Warray-bounds findings inside the standard library.
#pragma GCC system_header

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
