/*
 * Reads a WAV recording through libsndfile and hands it out as blocks of mono samples in 16-bit
 * steps. Either way of opening, from a descriptor or from bytes, builds a reader and passes it to
 * one shared check, which sizes the buffers only once format, channels and rate are within limits.
 * After that the caller asks for blocks until an empty one marks the end or a string gives the
 * refusal. The whole-file functions at the bottom are that loop, run over either kind of source.
 */
#include "tools/testset/recording.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace quimbel::testset {

namespace {

constexpr int kLowestRate = 8000;
constexpr int kHighestRate = 384000;
// With the most channels allowed, 256, a block is 32768 * 256 doubles, or 64 MiB, so this sets the
// reader's peak buffer size.
constexpr sf_count_t kBlockFrames = 1 << 15;

std::string Refused(const std::string& why) {
  return "refused (read: " + std::string(kRecordingFormats) + "): " + why;
}

// libsndfile's message, as part of ours: no full stop, and on one line.
std::string SndfileSays(SNDFILE* file) {
  // A null handle asks libsndfile why the last open failed, the one case where there is no handle
  // to ask.
  std::string text = sf_strerror(file);
  while (!text.empty() && (text.back() == '.' || text.back() == '\n')) text.pop_back();
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }
  return text;
}

bool IsWav(int format) {
  const int major = format & SF_FORMAT_TYPEMASK;
  return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64;
}

bool IsPcmOrFloat(int format) {
  switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
      return true;
    default:
      return false;
  }
}

std::string CodingOf(int format) {
  SF_FORMAT_INFO info{};
  info.format = format & SF_FORMAT_SUBMASK;
  // The query is about the library and not an open file, so it takes a null handle; 0 means
  // success. A coding without a name is reported by its number.
  if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) == 0 && info.name) {
    return info.name;
  }
  return "coding " + std::to_string(info.format);
}

sf_count_t Length(std::span<const std::uint8_t> bytes) {
  return static_cast<sf_count_t>(bytes.size());
}

}  // namespace

RecordingReader::Opened RecordingReader::Open(int fd) {
  std::unique_ptr<RecordingReader> reader(new RecordingReader());
  // SF_FALSE keeps sf_close from closing the caller's descriptor.
  reader->file_ = sf_open_fd(fd, SFM_READ, &reader->info_, SF_FALSE);
  return Checked(std::move(reader));
}

RecordingReader::Opened RecordingReader::Open(std::span<const std::uint8_t> bytes) {
  // The callbacks capture nothing and find their state through `data`, so one static table serves
  // every reader.
  static SF_VIRTUAL_IO io{
      .get_filelen = [](void* data) { return Length(static_cast<Memory*>(data)->bytes); },
      .seek = [](sf_count_t offset, int whence, void* data) -> sf_count_t {
        auto& memory = *static_cast<Memory*>(data);
        const sf_count_t base = whence == SEEK_SET   ? 0
                                : whence == SEEK_CUR ? memory.at
                                                     : Length(memory.bytes);
        // Clamping keeps `at` within the bytes, so the read below never gets a negative count: in
        // 100 bytes, a seek to 150 lands on 100.
        memory.at = std::clamp<sf_count_t>(base + offset, 0, Length(memory.bytes));
        return memory.at;
      },
      .read = [](void* to, sf_count_t count, void* data) -> sf_count_t {
        auto& memory = *static_cast<Memory*>(data);
        // A read near the end is cut short: at 90 of 100 bytes, a request for 32 gets 10, and the
        // next gets 0.
        const sf_count_t taken = std::min(count, Length(memory.bytes) - memory.at);
        std::memcpy(to, memory.bytes.data() + memory.at, static_cast<std::size_t>(taken));
        memory.at += taken;
        return taken;
      },
      .write = [](const void*, sf_count_t, void*) -> sf_count_t { return 0; },
      .tell = [](void* data) { return static_cast<Memory*>(data)->at; },
  };
  std::unique_ptr<RecordingReader> reader(new RecordingReader());
  reader->memory_.bytes = bytes;
  // libsndfile keeps the address of `memory_`. It stays good because the reader is on the heap and
  // only the pointer to it moves.
  reader->file_ = sf_open_virtual(&io, SFM_READ, &reader->info_, &reader->memory_);
  return Checked(std::move(reader));
}

RecordingReader::Opened RecordingReader::Checked(std::unique_ptr<RecordingReader> reader) {
  // This must come first: after a failed open `info_` describes nothing.
  if (!reader->file_)
    return Refused("not a WAV file it reads (libsndfile: " + SndfileSays(nullptr) + ")");
  const SF_INFO& info = reader->info_;
  if (!IsWav(info.format)) return Refused("not a WAV file");
  if (!IsPcmOrFloat(info.format)) {
    return Refused("its samples are coded (" + CodingOf(info.format) + "), not PCM or float");
  }
  if (info.channels < 1) return Refused("no channels");
  if (info.channels > kMostRecordingChannels) {
    return Refused(std::to_string(info.channels) + " channels");
  }
  if (info.samplerate < kLowestRate || info.samplerate > kHighestRate) {
    return Refused("a rate of " + std::to_string(info.samplerate) + " Hz");
  }
  // One frame holds a sample of every channel, so the buffer needs the channel count, already
  // checked to be 1 to 256.
  reader->frames_.resize(static_cast<std::size_t>(kBlockFrames * info.channels));
  return reader;
}

RecordingReader::~RecordingReader() {
  if (file_) sf_close(file_);
}

std::variant<std::span<const double>, std::string> RecordingReader::Next() {
  const sf_count_t got = sf_readf_double(file_, frames_.data(), kBlockFrames);
  // Nothing read means either the end or a failure, and only the error state tells them apart.
  if (got <= 0) {
    if (sf_error(file_) != SF_ERR_NO_ERROR) return Refused("cannot read: " + SndfileSays(file_));
    return std::span<const double>();
  }
  const auto channels = static_cast<std::size_t>(info_.channels);
  block_.resize(static_cast<std::size_t>(got));
  for (std::size_t n = 0; n < block_.size(); ++n) {
    double sum = 0;
    for (std::size_t c = 0; c < channels; ++c) {
      const double x = frames_[n * channels + c];
      // libsndfile scales PCM to +-1, so 0.5 and -0.25 on two channels become 16384 and -8192, and
      // their mean is 4096.
      sum += x * 32768;
      // Finite floats can still sum past the largest double.
      if (!std::isfinite(sum)) {
        // `read_` still counts only the earlier blocks here: 32768 frames before and n = 7232 at
        // 8000 Hz give 5.000 s.
        const double seconds = static_cast<double>(read_ + static_cast<std::int64_t>(n)) / Rate();
        char at[32];
        std::snprintf(at, sizeof at, "%.3f", seconds);
        const char* what = std::isnan(x)   ? "a sample that is not a number (NaN)"
                           : std::isinf(x) ? "an infinite sample"
                                           : "a sample too large to mix";
        return Refused(std::string(what) + " at " + at + " s, channel " + std::to_string(c + 1));
      }
    }
    block_[n] = sum / static_cast<double>(channels);
  }
  read_ += got;
  // Exactly two hours pass, 57,600,000 frames at 8000 Hz; one frame more refuses the recording,
  // and this block is not handed out.
  if (read_ > kLongestRecordingSeconds * Rate()) {
    return Refused("longer than " + std::to_string(kLongestRecordingSeconds / 3600) + " hours");
  }
  return std::span<const double>(block_);
}

namespace {

std::variant<Recording, std::string> ReadWhole(RecordingReader::Opened opened) {
  if (auto* refusal = std::get_if<std::string>(&opened)) return std::move(*refusal);
  RecordingReader& reader = *std::get<std::unique_ptr<RecordingReader>>(opened);
  Recording recording{reader.Rate(), {}};
  for (;;) {
    const auto block = reader.Next();
    if (const auto* refusal = std::get_if<std::string>(&block)) return *refusal;
    const auto samples = std::get<std::span<const double>>(block);
    if (samples.empty()) return recording;
    // Copied at once, since the next call to Next overwrites the block.
    recording.samples.insert(recording.samples.end(), samples.begin(), samples.end());
  }
}

}  // namespace

std::variant<Recording, std::string> ReadRecording(std::span<const std::uint8_t> bytes) {
  return ReadWhole(RecordingReader::Open(bytes));
}

std::variant<Recording, std::string> ReadRecording(int fd) {
  return ReadWhole(RecordingReader::Open(fd));
}

}  // namespace quimbel::testset
