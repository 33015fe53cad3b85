// A user's own speech recording, as a WAV file from any common tool: its samples mixed
// down to one channel, at its own rate.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace quimbel::testset {

// What is read, and so what anything else is refused for, in one line.
inline constexpr std::string_view kRecordingFormats =
    "WAV of 8, 16, 24 or 32-bit PCM or 32 or 64-bit float, any channels, 8000 to 384000 Hz";

struct Recording {
  int rate = 0;
  // The mean of the channels, in 16-bit steps (full scale +-32768).
  std::vector<double> samples;
};

// The recording, or why it is refused (without the file's name).
std::variant<Recording, std::string> ReadRecording(std::span<const std::uint8_t> bytes);

}  // namespace quimbel::testset
