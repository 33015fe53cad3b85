#include "sounds/wav_format.h"

#include <string_view>

namespace quimbel {

namespace {

// Fills a sized image from the front, little-endian.
class ImageWriter {
 public:
  explicit ImageWriter(std::vector<std::uint8_t>& image) : image_(image) {}

  void Tag(std::string_view tag) {
    for (const char c : tag) image_[at_++] = static_cast<std::uint8_t>(c);
  }
  void U16(std::uint32_t value) {
    image_[at_++] = static_cast<std::uint8_t>(value & 0xFF);
    image_[at_++] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
  }
  void U32(std::uint32_t value) {
    U16(value & 0xFFFF);
    U16(value >> 16);
  }

 private:
  std::vector<std::uint8_t>& image_;
  std::size_t at_ = 0;
};

}  // namespace

std::vector<std::uint8_t> EncodeWav(std::span<const std::int16_t> samples) {
  const auto data_bytes = static_cast<std::uint32_t>(samples.size() * kBytesPerSample);
  std::vector<std::uint8_t> image(kWavHeaderBytes + samples.size() * kBytesPerSample);
  ImageWriter out(image);
  out.Tag("RIFF");
  out.U32(data_bytes + kWavHeaderBytes - 8);
  out.Tag("WAVE");
  out.Tag("fmt ");
  out.U32(16);
  out.U16(1);  // PCM
  out.U16(1);  // mono
  out.U32(kClipSampleRate);
  out.U32(kClipSampleRate * kBytesPerSample);
  out.U16(kBytesPerSample);  // per sample frame: mono
  out.U16(16);
  out.Tag("data");
  out.U32(data_bytes);
  for (const std::int16_t sample : samples) out.U16(static_cast<std::uint16_t>(sample));
  return image;
}

std::vector<std::int16_t> WavSamples(std::span<const std::uint8_t> image) {
  std::vector<std::int16_t> samples;
  if (image.size() < kWavHeaderBytes) return samples;
  const auto data = image.subspan(kWavHeaderBytes);
  samples.reserve(data.size() / kBytesPerSample);
  for (std::size_t i = 0; i + 1 < data.size(); i += kBytesPerSample) {
    samples.push_back(static_cast<std::int16_t>(data[i] | (data[i + 1] << 8)));
  }
  return samples;
}

}  // namespace quimbel
