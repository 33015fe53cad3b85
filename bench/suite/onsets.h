// Tone onsets in a recording of the sink. A tone begins where the 1 ms energy
// envelope rises above a level after at least 20 ms below it; its onset is the first
// loud sample of that rise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quimbel {

inline constexpr int kRecordingRate = 48000;

std::vector<std::size_t> FindOnsets(std::span<const std::int16_t> samples);

}  // namespace quimbel
