// ITU-T G.711 companding, mu-law and A-law, for the test set's "telephone line" version:
// every sample coded to 8 bits and back, as a digital exchange would pass it on.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace quimbel::testset {

enum class Codec { Ulaw, Alaw };

// "ulaw", "alaw".
std::string_view CodecName(Codec codec);
std::optional<Codec> CodecNamed(std::string_view name);

// One 16-bit linear sample to its 8-bit code word as sent on the line (mu-law
// inverted, A-law with its even bits inverted), and a code word back to the middle
// of its interval, scaled to 16 bits.
std::uint8_t UlawEncode(std::int16_t sample);
std::int16_t UlawDecode(std::uint8_t code);
std::uint8_t AlawEncode(std::int16_t sample);
std::int16_t AlawDecode(std::uint8_t code);

// The signal coded and decoded, sample by sample.
std::vector<std::int16_t> CompandedRoundTrip(std::span<const std::int16_t> samples, Codec codec);

}  // namespace quimbel::testset
