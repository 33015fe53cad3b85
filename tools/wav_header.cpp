#include "tools/wav_header.h"

#include <span>

#include "sounds/wav_format.h"

namespace quimbel {

namespace {

void PutU32(std::vector<std::uint8_t>& image, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) image[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

std::vector<std::uint8_t> WavHeader(std::int64_t samples, int rate) {
  // The layout stays in one place: an empty image's header with its two sizes set, and
  // its rate and bytes per second (offsets 24 and 28) where the rate is not the clips' own.
  std::vector<std::uint8_t> header = EncodeWav(std::span<const std::int16_t>());
  const auto data_bytes = static_cast<std::uint32_t>(samples * 2);
  PutU32(header, 4, data_bytes + kWavHeaderBytes - 8);
  PutU32(header, kWavHeaderBytes - 4, data_bytes);
  PutU32(header, 24, static_cast<std::uint32_t>(rate));
  PutU32(header, 28, static_cast<std::uint32_t>(rate * kBytesPerSample));
  return header;
}

}  // namespace quimbel
