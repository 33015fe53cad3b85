/*
 * Checks the WAV encoder and decoder against each other and against literal bytes. The round trip
 * over the clips and the fixed sample values cover both directions, while the empty track pins the
 * size fields of the 44-byte header.
 */
#include "sounds/wav_format.h"

#include <gtest/gtest.h>

#include <vector>

#include "sounds/clip_set.h"

namespace quimbel {
namespace {

// The clips carry the one layout we write: re-encoding their samples gives them back.
TEST(WavFormat, ReencodedClipsAreByteIdentical) {
  for (const NamedClip& clip : AllClips()) {
    const std::vector<std::int16_t> samples = WavSamples(clip.image);
    // Two bytes a sample after the header; an extra chunk in a clip would break this sum.
    EXPECT_EQ(samples.size() * 2 + 44, clip.image.size()) << clip.name;
    EXPECT_EQ(EncodeWav(samples), clip.image) << clip.name;
  }
}

TEST(WavFormat, SamplesAreLittleEndianAndSigned) {
  const std::vector<std::int16_t> samples{-2, 0x1234, -32768};
  const std::vector<std::uint8_t> image = EncodeWav(samples);
  ASSERT_EQ(image.size(), 50u);
  // The negative values and the lowest one, -32768, show that the sign survives both ways.
  EXPECT_EQ(std::vector<std::uint8_t>(image.begin() + 44, image.end()),
            (std::vector<std::uint8_t>{0xFE, 0xFF, 0x34, 0x12, 0x00, 0x80}));
  EXPECT_EQ(WavSamples(image), samples);
}

TEST(WavFormat, AnEmptyTrackIsAHeaderWithNoData) {
  const std::vector<std::uint8_t> image = EncodeWav({});
  ASSERT_EQ(image.size(), 44u);
  // The RIFF size leaves out the first 8 bytes of the file: 44 - 8 = 36.
  EXPECT_EQ(std::vector<std::uint8_t>(image.begin() + 4, image.begin() + 8),
            (std::vector<std::uint8_t>{36, 0, 0, 0}));
  // The data chunk's size, the header's last field.
  EXPECT_EQ(std::vector<std::uint8_t>(image.begin() + 40, image.end()),
            (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

}  // namespace
}  // namespace quimbel
