// A user's own speech recording, as a WAV file from any common tool, read by libsndfile
// a block at a time: its samples mixed down to one channel, at its own rate.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace quimbel::testset {

// What is read, and so what anything else is refused for, in one line.
inline constexpr std::string_view kRecordingFormats =
    "WAV of 8, 16, 24 or 32-bit PCM or 32 or 64-bit float, 1 to 256 channels, 8000 to "
    "384000 Hz, up to 2 hours";
inline constexpr int kMostRecordingChannels = 256;
// Where a recording that never ends (a pipe, a device) is cut off and refused.
inline constexpr std::int64_t kLongestRecordingSeconds = 2 * 3600;

struct Recording {
  int rate = 0;
  // The mean of the channels, in 16-bit steps (full scale +-32768).
  std::vector<double> samples;
};

class RecordingReader {
 public:
  using Opened = std::variant<std::unique_ptr<RecordingReader>, std::string>;
  // From a descriptor it does not own: a file, or a pipe read once through.
  static Opened Open(int fd);
  // From bytes that outlive the reader.
  static Opened Open(std::span<const std::uint8_t> bytes);

  RecordingReader(const RecordingReader&) = delete;
  RecordingReader& operator=(const RecordingReader&) = delete;
  ~RecordingReader();

  int Rate() const { return info_.samplerate; }

  // The next samples, valid until the next call, and empty at the end; or why the
  // recording is refused (a sample that is not a finite number, too long, a read error).
  std::variant<std::span<const double>, std::string> Next();

 private:
  struct Memory {
    std::span<const std::uint8_t> bytes;
    sf_count_t at = 0;
  };
  RecordingReader() = default;
  static Opened Checked(std::unique_ptr<RecordingReader> reader);

  SNDFILE* file_ = nullptr;
  SF_INFO info_{};
  Memory memory_;
  std::vector<double> frames_;
  std::vector<double> block_;
  std::int64_t read_ = 0;  // frames so far
};

// The whole recording, or why it is refused (without the file's name).
std::variant<Recording, std::string> ReadRecording(std::span<const std::uint8_t> bytes);
std::variant<Recording, std::string> ReadRecording(int fd);

}  // namespace quimbel::testset
