// The one WAV layout of our clips and renderings: a 44-byte RIFF/WAVE header, then
// 16-bit little-endian PCM, mono, 8000 samples per second.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quimbel {

inline constexpr int kClipSampleRate = 8000;
inline constexpr int kSamplesPerMs = kClipSampleRate / 1000;
inline constexpr int kBytesPerSample = 2;
inline constexpr int kWavHeaderBytes = 44;

// A complete image; the RIFF sizes are 32-bit, so at most about 2^31 samples.
std::vector<std::uint8_t> EncodeWav(std::span<const std::int16_t> samples);

// The samples of an image in that layout; the header is taken as it comes.
std::vector<std::int16_t> WavSamples(std::span<const std::uint8_t> image);

}  // namespace quimbel
