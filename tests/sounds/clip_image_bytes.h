// Reading a clip's WAV image byte by byte, little-endian, as the tests check its layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "sounds/wav_format.h"

namespace quimbel {

inline std::uint32_t U32At(std::span<const std::uint8_t> image, std::size_t at) {
  return image[at] | image[at + 1] << 8 | image[at + 2] << 16 |
         static_cast<std::uint32_t>(image[at + 3]) << 24;
}

inline std::uint16_t U16At(std::span<const std::uint8_t> image, std::size_t at) {
  return static_cast<std::uint16_t>(image[at] | image[at + 1] << 8);
}

// Sample k of the clip, counted from the first after the header.
inline std::int16_t SampleAt(std::span<const std::uint8_t> image, int k) {
  return static_cast<std::int16_t>(U16At(image, kWavHeaderBytes + 2 * static_cast<std::size_t>(k)));
}

}  // namespace quimbel
