// Reading a user's speech recording: the WAV layouts common tools write, and a one-line
// refusal for the rest.
#include "tools/testset/recording.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "tools/write_all.h"

namespace quimbel::testset {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the low `count` bytes, lowest first, as WAV stores its numbers. A negative sample comes
// in as its two's complement: -1000 in two bytes is 0xFC18 and is written 18 FC.
void Put(Bytes& b, std::uint64_t value, int count) {
  for (int i = 0; i < count; ++i) b.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// `size` is what the header claims and is kept apart from the body, so that a test can state a
// wrong one.
void Chunk(Bytes& b, const char* id, const Bytes& body, std::uint32_t size) {
  b.insert(b.end(), id, id + 4);
  Put(b, size, 4);
  b.insert(b.end(), body.begin(), body.end());
  // RIFF chunks start at even offsets. The padding byte is not counted in the size.
  if (body.size() % 2 == 1) b.push_back(0);
}

// Builds 16 bytes for the plain layout and 40 for the extensible one.
Bytes Fmt(int tag, int channels, int rate, int bits, bool extensible = false) {
  Bytes f;
  // The extensible layout has its own tag here; the real one follows as the first two bytes of the
  // subformat.
  Put(f, extensible ? 0xFFFE : static_cast<std::uint32_t>(tag), 2);
  Put(f, static_cast<std::uint32_t>(channels), 2);
  Put(f, static_cast<std::uint32_t>(rate), 4);
  // Widened before multiplying: 8000 Hz * 65535 channels * 16 bits is past what an int holds. The
  // header keeps the low 32 bits.
  Put(f, static_cast<std::uint32_t>(std::int64_t{rate} * channels * bits / 8), 4);
  Put(f, static_cast<std::uint32_t>(channels * bits / 8), 2);
  Put(f, static_cast<std::uint32_t>(bits), 2);
  if (extensible) {
    // The length of what follows: 2 bytes of valid bits, 4 of channel mask and 16 of subformat.
    Put(f, 22, 2);
    Put(f, static_cast<std::uint32_t>(bits), 2);
    Put(f, 3, 4);  // channel mask
    Put(f, static_cast<std::uint32_t>(tag), 2);
    // Completes the 16-byte subformat after the tag. The text has zeros inside and one more at its
    // end, so the copy is given its length of 14.
    const char rest[] = "\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71";
    f.insert(f.end(), rest, rest + 14);
  }
  return f;
}

// No fmt chunk where `fmt` is empty; `data_size` as the header states it, else the data's.
Bytes Wav(const Bytes& fmt, const Bytes& data, bool list_before_data = false,
          std::optional<std::uint32_t> data_size = std::nullopt) {
  Bytes body{'W', 'A', 'V', 'E'};
  if (!fmt.empty()) Chunk(body, "fmt ", fmt, static_cast<std::uint32_t>(fmt.size()));
  if (list_before_data) Chunk(body, "LIST", {'a', 'b', 'c'}, 3);  // odd: padded
  Chunk(body, "data", data, data_size.value_or(static_cast<std::uint32_t>(data.size())));
  Bytes wav{'R', 'I', 'F', 'F'};
  // Counts from "WAVE" to the end, and stays true even when the data chunk states a wrong size.
  Put(wav, body.size(), 4);
  wav.insert(wav.end(), body.begin(), body.end());
  return wav;
}

// Each value keeps its low `bytes_each` bytes, so 0x800000 in three bytes is the most negative
// 24-bit sample.
Bytes Samples(std::initializer_list<std::int64_t> values, int bytes_each) {
  Bytes b;
  for (const std::int64_t v : values) Put(b, static_cast<std::uint64_t>(v), bytes_each);
  return b;
}

Bytes Floats(std::initializer_list<float> values) {
  Bytes b;
  for (const float v : values) {
    // The bits are copied into an integer, so that Put can write them lowest byte first whatever
    // the machine's own order.
    std::uint32_t raw;
    std::memcpy(&raw, &v, 4);
    Put(b, raw, 4);
  }
  return b;
}

Bytes Doubles(std::initializer_list<double> values) {
  Bytes b;
  for (const double v : values) {
    std::uint64_t raw;
    std::memcpy(&raw, &v, 8);
    Put(b, raw, 8);
  }
  return b;
}

TEST(Recording, ReadsTheCommonLayoutsAndMixesTheChannelsDown) {
  // The expected samples are on the 16-bit scale, whatever the file holds. 8-bit: (192 - 128) *
  // 256 = 16384. 24-bit: 0x000100 / 256 = 1. Float: full scale is 32768. Channels are averaged:
  // (1000 - 3000) / 2 = -1000. A stated size of 3 bytes holds one whole 16-bit sample, and the
  // byte left over is dropped.
  const struct {
    const char* what;
    Bytes wav;
    int rate;
    std::vector<double> samples;
  } table[] = {
      {"16-bit mono",
       Wav(Fmt(1, 1, 8000, 16), Samples({1000, -1000, 32767}, 2)),
       8000,
       {1000, -1000, 32767}},
      {"16-bit stereo",
       Wav(Fmt(1, 2, 44100, 16), Samples({1000, -3000, -32768, -32768}, 2)),
       44100,
       {-1000, -32768}},
      {"8-bit, unsigned", Wav(Fmt(1, 1, 11025, 8), Samples({192, 0}, 1)), 11025, {16384, -32768}},
      {"24-bit", Wav(Fmt(1, 1, 96000, 24), Samples({0x800000, 0x000100}, 3)), 96000, {-32768, 1}},
      {"32-bit", Wav(Fmt(1, 1, 48000, 32), Samples({0x40000000}, 4)), 48000, {16384}},
      {"32-bit float", Wav(Fmt(3, 2, 22050, 32), Floats({0.5f, 0.25f})), 22050, {0.375 * 32768}},
      {"64-bit float", Wav(Fmt(3, 1, 16000, 64), Doubles({-0.25})), 16000, {-8192}},
      {"extensible PCM", Wav(Fmt(1, 2, 48000, 16, true), Samples({100, 300}, 2)), 48000, {200}},
      {"a chunk of odd length before the data",
       Wav(Fmt(1, 1, 8000, 16), Samples({7}, 2), true),
       8000,
       {7}},
      {"streamed, its size unknown",
       Wav(Fmt(1, 1, 8000, 16), Samples({5, 6}, 2), false, 0xFFFFFFFF),
       8000,
       {5, 6}},
      {"an odd byte at the end", Wav(Fmt(1, 1, 8000, 16), Samples({5, 6}, 2), false, 3), 8000, {5}},
      // As other tools read them: to where the file ends.
      {"cut short", Wav(Fmt(1, 1, 8000, 16), Samples({1}, 2), false, 400), 8000, {1}},
      {"12-bit in 16", Wav(Fmt(1, 1, 8000, 12), Samples({16}, 2)), 8000, {16}},
  };
  for (const auto& row : table) {
    const auto read = ReadRecording(row.wav);
    // The text after the assertion is evaluated only when it fails, which is when the variant does
    // hold the error.
    ASSERT_TRUE(std::holds_alternative<Recording>(read))
        << row.what << ": " << std::get<std::string>(read);
    EXPECT_EQ(std::get<Recording>(read).rate, row.rate) << row.what;
    // Compared exactly: these values and their means have exact doubles.
    EXPECT_EQ(std::get<Recording>(read).samples, row.samples) << row.what;
  }
}

TEST(Recording, RefusesWhatItCannotReadInOneLine) {
  // A complete RIFF file whose size of 4 covers the word "WAVE" and nothing more.
  Bytes no_data{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};
  // A reason that starts with the library's name is passed on from libsndfile. "data first" has no
  // fmt chunk at all, since Wav leaves out an empty one.
  const struct {
    const char* what;
    Bytes bytes;
    std::string reason;
  } table[] = {
      {"not WAV", {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "not a WAV file it reads"},
      {"MP3 in WAV", Wav(Fmt(0x55, 1, 8000, 0), Samples({1}, 2)), "libsndfile: "},
      {"ADPCM, extensible", Wav(Fmt(2, 1, 8000, 4, true), Samples({1}, 2)), "libsndfile: "},
      {"16-bit float", Wav(Fmt(3, 1, 8000, 16), Samples({1}, 2)), "libsndfile: "},
      {"too low a rate", Wav(Fmt(1, 1, 4000, 16), Samples({1}, 2)), "a rate of 4000 Hz"},
      {"no channels", Wav(Fmt(1, 0, 8000, 16), Samples({1}, 2)), "Channel count is zero"},
      {"data first", Wav({}, Samples({1}, 2)), "No 'data' chunk"},
      {"no data", no_data, "No 'data' chunk"},
  };
  for (const auto& row : table) {
    const auto read = ReadRecording(row.bytes);
    EXPECT_TRUE(std::holds_alternative<std::string>(read)) << row.what;
    // Moves on to the next row, as std::get would throw on a variant that holds a recording.
    if (!std::holds_alternative<std::string>(read)) continue;
    const std::string& error = std::get<std::string>(read);
    EXPECT_NE(error.find(row.reason), std::string::npos) << row.what << ": " << error;
    EXPECT_NE(error.find(kRecordingFormats), std::string::npos) << row.what << ": " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << row.what;
  }
}

// What a sound editor leaves in a float file or a header it got wrong: refused, saying
// what is wrong, not read as sound.
TEST(Recording, RefusesSamplesThatAreNoNumberAndAbsurdChannels) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Channels are counted from 1. The second sample at 8000 Hz comes after 0.000125 s, which shows
  // as 0.000 s. The two values of 1e308 are finite, but their sum passes the largest double, about
  // 1.8e308.
  const struct {
    const char* what;
    Bytes bytes;
    std::string reason;
  } table[] = {
      {"NaN", Wav(Fmt(3, 1, 8000, 32), Floats({0.5f, nan})),
       "a sample that is not a number (NaN) at 0.000 s, channel 1"},
      {"+Inf in the second channel", Wav(Fmt(3, 2, 8000, 32), Floats({0.5f, 0.5f, 0.f, inf})),
       "an infinite sample at 0.000 s, channel 2"},
      {"-Inf, 64-bit",
       Wav(Fmt(3, 1, 8000, 64), Doubles({-std::numeric_limits<double>::infinity()})),
       "an infinite sample"},
      {"finite, but past any double once mixed", Wav(Fmt(3, 2, 8000, 64), Doubles({1e308, 1e308})),
       "a sample too large to mix"},
      {"65535 channels", Wav(Fmt(1, 65535, 8000, 16), Samples({1}, 2)), "channels"},
  };
  for (const auto& row : table) {
    const auto read = ReadRecording(row.bytes);
    ASSERT_TRUE(std::holds_alternative<std::string>(read)) << row.what;
    const std::string& error = std::get<std::string>(read);
    EXPECT_NE(error.find(row.reason), std::string::npos) << row.what << ": " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << row.what;
  }
}

// A block at a time, however long: the blocks together are the recording.
TEST(Recording, IsReadABlockAtATime) {
  std::vector<std::int16_t> values(100000);
  // The cast wraps the ramp round: sample 4682 would be 32774 and becomes -32762. The pattern
  // repeats after 65536 samples, so a lost or swapped block shows in the comparison.
  for (std::size_t n = 0; n < values.size(); ++n) values[n] = static_cast<std::int16_t>(n * 7);
  Bytes data;
  for (const std::int16_t v : values) Put(data, static_cast<std::uint16_t>(v), 2);
  const Bytes wav = Wav(Fmt(1, 1, 8000, 16), data);
  auto opened = RecordingReader::Open(wav);
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<RecordingReader>>(opened));
  RecordingReader& reader = *std::get<std::unique_ptr<RecordingReader>>(opened);
  std::vector<double> all;
  std::size_t blocks = 0;
  for (;;) {
    // A block is copied out before the next call, so the test does not depend on an earlier span
    // staying valid.
    const auto block = reader.Next();
    ASSERT_TRUE(std::holds_alternative<std::span<const double>>(block));
    const auto samples = std::get<std::span<const double>>(block);
    // An empty block marks the end; an error would come as the variant's other alternative and
    // fail the assertion above.
    if (samples.empty()) break;
    ++blocks;
    all.insert(all.end(), samples.begin(), samples.end());
  }
  // With a single block the test would say nothing about the joins between blocks.
  EXPECT_GT(blocks, 1U);
  EXPECT_EQ(all, std::vector<double>(values.begin(), values.end()));
}

// A stream that never ends, as a WAV header of unknown size on a pipe: refused at the
// stated length, not read until memory runs out.
TEST(Recording, RefusesAStreamThatNeverEnds) {
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  // The writer needs its own thread: a pipe holds a limited amount, so writing and then reading in
  // one thread would block for good.
  std::thread writer([fd = pipe_ends[1]] {
    // The reader's going is EPIPE here, not a signal that ends the test.
    sigset_t pipe_signal;
    ::sigemptyset(&pipe_signal);
    ::sigaddset(&pipe_signal, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
    // The header alone, with the largest size it can state and no samples behind it.
    Bytes head = Wav(Fmt(1, 1, 8000, 16), {}, false, 0xFFFFFFFF);
    Bytes silence(1 << 16, 0);
    if (WriteAll(fd, head) != 0) return ::close(fd);
    // Goes on until a write fails, which happens once the reading end is closed. Two hours of this
    // format are 7200 * 8000 * 2 = 115200000 bytes, about 1758 of these blocks.
    while (WriteAll(fd, silence) == 0) {
    }
    return ::close(fd);
  });
  const auto read = ReadRecording(pipe_ends[0]);
  ::close(pipe_ends[0]);
  // Joined only after the reading end is closed; the other way round the writer would wait in a
  // full pipe and never finish.
  writer.join();
  ASSERT_TRUE(std::holds_alternative<std::string>(read));
  EXPECT_NE(std::get<std::string>(read).find("longer than 2 hours"), std::string::npos)
      << std::get<std::string>(read);
}

}  // namespace
}  // namespace quimbel::testset
