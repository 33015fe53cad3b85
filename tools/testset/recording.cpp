#include "tools/testset/recording.h"

#include <cstring>
#include <optional>

namespace quimbel::testset {

namespace {

constexpr int kFormatPcm = 1;
constexpr int kFormatFloat = 3;
constexpr int kFormatExtensible = 0xFFFE;
constexpr int kLowestRate = 8000;
constexpr int kHighestRate = 384000;
// What a writer that streams into a pipe, and so cannot go back, leaves as the data's size.
constexpr std::uint32_t kUnknownSize = 0xFFFFFFFF;

std::uint32_t Little(std::span<const std::uint8_t> bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

struct Format {
  int tag = 0;
  int channels = 0;
  int rate = 0;
  int bits = 0;
};

// One sample of `bits` at `at`, in 16-bit steps.
double Sample(std::span<const std::uint8_t> bytes, std::size_t at, const Format& format) {
  if (format.tag == kFormatFloat) {
    if (format.bits == 32) {
      float f;
      const std::uint32_t raw = Little(bytes, at, 4);
      std::memcpy(&f, &raw, sizeof f);
      return double{f} * 32768;
    }
    const std::uint64_t raw = Little(bytes, at, 4) | std::uint64_t{Little(bytes, at + 4, 4)} << 32;
    double d;
    std::memcpy(&d, &raw, sizeof d);
    return d * 32768;
  }
  if (format.bits == 8) return (static_cast<int>(bytes[at]) - 128) * 256.0;  // unsigned
  const int bytes_per_sample = format.bits / 8;
  const std::uint32_t raw = Little(bytes, at, bytes_per_sample);
  const int shift = 32 - format.bits;
  // Sign-extended through the top bits of 32, then scaled to 16.
  const auto value = static_cast<std::int32_t>(raw << shift);
  return static_cast<double>(value) / 65536.0;
}

std::optional<std::string> Refusal(const Format& f) {
  if (f.tag != kFormatPcm && f.tag != kFormatFloat) {
    return "its samples are coded (WAV format " + std::to_string(f.tag) + "), not PCM or float";
  }
  const bool pcm_bits = f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32;
  if ((f.tag == kFormatPcm && !pcm_bits) ||
      (f.tag == kFormatFloat && f.bits != 32 && f.bits != 64)) {
    return "samples of " + std::to_string(f.bits) + " bits";
  }
  if (f.channels < 1) return "no channels";
  if (f.rate < kLowestRate || f.rate > kHighestRate) {
    return "a rate of " + std::to_string(f.rate) + " Hz";
  }
  return std::nullopt;
}

}  // namespace

std::variant<Recording, std::string> ReadRecording(std::span<const std::uint8_t> bytes) {
  const std::string refused = "refused (read: " + std::string(kRecordingFormats) + "): ";
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    return refused + "not a RIFF WAVE file";
  }
  std::optional<Format> format;
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::string_view id(reinterpret_cast<const char*>(bytes.data() + at), 4);
    const std::uint32_t size = Little(bytes, at + 4, 4);
    const std::size_t body = at + 8;
    const std::size_t left = bytes.size() - body;
    if (id == "fmt ") {
      if (size < 16 || size > left) return refused + "a broken fmt chunk";
      Format f{static_cast<int>(Little(bytes, body, 2)),
               static_cast<int>(Little(bytes, body + 2, 2)),
               static_cast<int>(Little(bytes, body + 4, 4)),
               static_cast<int>(Little(bytes, body + 14, 2))};
      if (f.tag == kFormatExtensible) {
        if (size < 40) return refused + "a broken fmt chunk";
        f.tag = static_cast<int>(Little(bytes, body + 24, 2));  // the sub-format's first field
      }
      if (const auto why = Refusal(f)) return refused + *why;
      format = f;
    } else if (id == "data") {
      if (!format) return refused + "no fmt chunk before the data";
      const std::size_t frame = static_cast<std::size_t>(format->channels) * format->bits / 8;
      if (size > left && size != kUnknownSize) return refused + "the file ends inside its data";
      const std::size_t length = size > left ? left : size;
      Recording recording{format->rate, std::vector<double>(length / frame)};
      for (std::size_t n = 0; n < recording.samples.size(); ++n) {
        double sum = 0;
        for (int c = 0; c < format->channels; ++c) {
          sum += Sample(bytes, body + n * frame + static_cast<std::size_t>(c) * format->bits / 8,
                        *format);
        }
        recording.samples[n] = sum / format->channels;
      }
      return recording;
    }
    at = body + size + (size & 1);  // chunks are padded to an even length
  }
  return refused + "no data chunk";
}

}  // namespace quimbel::testset
