// The header of a WAV image written ahead of its samples, so that a rendering can
// stream into a pipe or a device that cannot be rewound.
#pragma once

#include <cstdint>
#include <vector>

#include "sounds/wav_format.h"

namespace quimbel {

// The RIFF size fields hold 32 bits: the most samples of ours one image can carry
// (about 74 h 33 min at 8000 Hz).
inline constexpr std::int64_t kMostWavSamples = (0xFFFFFFFFLL - 36) / 2;

// Our 44-byte header for an image of `samples` samples, 0 <= samples <= kMostWavSamples,
// at `rate` samples per second.
std::vector<std::uint8_t> WavHeader(std::int64_t samples, int rate = kClipSampleRate);

}  // namespace quimbel
