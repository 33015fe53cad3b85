/*
 * Converts 16-bit samples to 8-bit G.711 code words and back by arithmetic instead of lookup
 * tables. An encoder splits off the sign, finds the segment of the magnitude, keeps the four bits
 * that place it within that segment and inverts bits by a mask; the decoder undoes these steps.
 * The round trip chains both for each sample and leaves only the coding error.
 */
#include "tools/testset/g711.h"

#include <algorithm>
#include <array>

namespace quimbel::testset {

namespace {

// mu-law works on 14-bit magnitudes with a bias of 33 that makes every segment's
// end a power of two less one; A-law on 13-bit ones with no bias.
constexpr int kUlawBias = 33;
// With the bias added, a clipped value is 8192, one past the last segment end, so the encoder
// takes its segment 8 branch.
constexpr int kUlawClip = 8159;
constexpr std::array<int, 8> kUlawSegmentEnds{0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF, 0x1FFF};
constexpr std::array<int, 8> kAlawSegmentEnds{0x1F, 0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF};

// The index of the first end not below the magnitude, or 8 when it lies above them all.
int Segment(int magnitude, const std::array<int, 8>& ends) {
  return static_cast<int>(std::lower_bound(ends.begin(), ends.end(), magnitude) - ends.begin());
}

}  // namespace

std::string_view CodecName(Codec codec) { return codec == Codec::Ulaw ? "ulaw" : "alaw"; }

std::optional<Codec> CodecNamed(std::string_view name) {
  if (name == "ulaw") return Codec::Ulaw;
  if (name == "alaw") return Codec::Alaw;
  return std::nullopt;
}

// For 1000: 250 after the shift, 283 with the bias, segment 3, low bits 1, so 0x31, sent as 0xCE.
// Decoding gives 988.
std::uint8_t UlawEncode(std::int16_t sample) {
  int value = sample >> 2;  // arithmetic: rounds toward minus infinity, as the tables do
  const int mask = value < 0 ? 0x7F : 0xFF;
  if (value < 0) value = -value;
  value = std::min(value, kUlawClip) + kUlawBias;
  const int segment = Segment(value, kUlawSegmentEnds);
  if (segment == 8) return static_cast<std::uint8_t>(0x7F ^ mask);
  const int code = (segment << 4) | ((value >> (segment + 1)) & 0xF);
  return static_cast<std::uint8_t>(code ^ mask);
}

std::int16_t UlawDecode(std::uint8_t code) {
  const int inverted = ~code & 0xFF;
  const int biased = ((((inverted & 0xF) << 3) + (kUlawBias << 2)) << ((inverted & 0x70) >> 4));
  const int magnitude = biased - (kUlawBias << 2);
  return static_cast<std::int16_t>(inverted & 0x80 ? -magnitude : magnitude);
}

std::uint8_t AlawEncode(std::int16_t sample) {
  int value = sample >> 3;
  int mask = 0xD5;
  if (value < 0) {
    mask = 0x55;
    // Maps -1 to 0 and -4096 to 4095, so the negative side fits the same segment ends as the
    // positive.
    value = -value - 1;
  }
  const int segment = Segment(value, kAlawSegmentEnds);
  if (segment == 8) return static_cast<std::uint8_t>(0x7F ^ mask);
  // Segments 0 and 1 share one step size, hence the same shift; from segment 2 on the step doubles
  // each time.
  const int mantissa = (value >> (segment < 2 ? 1 : segment)) & 0xF;
  return static_cast<std::uint8_t>(((segment << 4) | mantissa) ^ mask);
}

std::int16_t AlawDecode(std::uint8_t code) {
  const int value = code ^ 0x55;
  const int segment = (value & 0x70) >> 4;
  int magnitude = (value & 0xF) << 4;
  if (segment == 0) {
    magnitude += 8;
  } else {
    // 0x108 restores the leading bit the code leaves out (0x100) and adds half a step (8). For
    // 0xFA, segment 2: (240 + 264) << 1 = 1008.
    magnitude = (magnitude + 0x108) << (segment - 1);
  }
  return static_cast<std::int16_t>(value & 0x80 ? magnitude : -magnitude);
}

std::vector<std::int16_t> CompandedRoundTrip(std::span<const std::int16_t> samples, Codec codec) {
  std::vector<std::int16_t> out(samples.size());
  std::transform(samples.begin(), samples.end(), out.begin(), [codec](std::int16_t x) {
    return codec == Codec::Ulaw ? UlawDecode(UlawEncode(x)) : AlawDecode(AlawEncode(x));
  });
  return out;
}

}  // namespace quimbel::testset
