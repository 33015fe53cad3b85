// The byte layout of the 32 clip images and the properties every clip shares.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "clip_image_bytes.h"
#include "sequencer/key_table.h"
#include "sounds/clip_generator.h"
#include "sounds/clip_set.h"

namespace quimbel {
namespace {

std::string TagAt(std::span<const std::uint8_t> image, std::size_t at) {
  return std::string(image.begin() + static_cast<std::ptrdiff_t>(at),
                     image.begin() + static_cast<std::ptrdiff_t>(at) + 4);
}

struct SetLayout {
  ToneSet set;
  std::size_t image_bytes;
  std::uint32_t riff_size;
  std::uint32_t data_size;
  int samples;
};

class ClipLayout : public ::testing::TestWithParam<SetLayout> {
 protected:
  static std::span<const std::uint8_t> Clip(const KeyRow& row) {
    return FindClip(ClipName(row, GetParam().set));
  }
};

TEST_P(ClipLayout, SizesMatchTheSet) {
  for (const KeyRow& row : KeyTable) {
    const auto image = Clip(row);
    SCOPED_TRACE(std::string(ClipName(row, GetParam().set)));
    EXPECT_EQ(image.size(), GetParam().image_bytes);
    EXPECT_EQ(U32At(image, 4), GetParam().riff_size);
    EXPECT_EQ(U32At(image, 40), GetParam().data_size);
  }
}

TEST_P(ClipLayout, HeaderFieldsArePlainPcmMono8000) {
  const auto image = Clip(KeyTable[0]);
  EXPECT_EQ(TagAt(image, 0), "RIFF");
  EXPECT_EQ(TagAt(image, 8), "WAVE");
  EXPECT_EQ(TagAt(image, 12), "fmt ");
  EXPECT_EQ(U32At(image, 16), 16u);
  EXPECT_EQ(U16At(image, 20), 1);  // PCM
  EXPECT_EQ(U16At(image, 22), 1);  // mono
  EXPECT_EQ(U32At(image, 24), 8000u);
  EXPECT_EQ(U32At(image, 28), 16000u);
  EXPECT_EQ(U16At(image, 32), 2);
  EXPECT_EQ(U16At(image, 34), 16);
  EXPECT_EQ(TagAt(image, 36), "data");
}

TEST_P(ClipLayout, HeaderIsTheSameInEveryClipOfTheSet) {
  const auto first = Clip(KeyTable[0]).first(kWavHeaderBytes);
  for (const KeyRow& row : KeyTable) {
    EXPECT_TRUE(std::ranges::equal(Clip(row).first(kWavHeaderBytes), first))
        << ClipName(row, GetParam().set);
  }
}

TEST_P(ClipLayout, SilenceFramesTheTone) {
  const int samples = GetParam().samples;
  for (const KeyRow& row : KeyTable) {
    const auto image = Clip(row);
    SCOPED_TRACE(std::string(ClipName(row, GetParam().set)));
    for (int k = 0; k < kSilenceSamples; ++k) {
      ASSERT_EQ(SampleAt(image, k), 0) << "leading sample " << k;
      ASSERT_EQ(SampleAt(image, samples - 1 - k), 0) << "trailing sample " << samples - 1 - k;
    }
    EXPECT_NE(SampleAt(image, kSilenceSamples), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Sets, ClipLayout,
                         ::testing::Values(SetLayout{ToneSet::Long, 3244, 3236, 3200, 1600},
                                           SetLayout{ToneSet::Short, 2444, 2436, 2400, 1200}),
                         [](const auto& info) {
                           return info.param.set == ToneSet::Long ? "Long" : "Short";
                         });

TEST(ClipHeaders, DifferBetweenTheSetsOnlyInTheTwoSizeFields) {
  const auto long_header = FindClip("s0").first(kWavHeaderBytes);
  const auto short_header = FindClip("ks0").first(kWavHeaderBytes);
  for (std::size_t at = 0; at < kWavHeaderBytes; ++at) {
    const bool size_field = (at >= 4 && at < 8) || at >= 40;
    if (!size_field) {
      EXPECT_EQ(long_header[at], short_header[at]) << "byte " << at;
    }
  }
  EXPECT_NE(U32At(long_header, 4), U32At(short_header, 4));
  EXPECT_NE(U32At(long_header, 40), U32At(short_header, 40));
}

TEST(ClipSamples, SpanExactlyTheRangeOfTheRule) {
  int lowest = 0;
  int highest = 0;
  for (const NamedClip& clip : AllClips()) {
    const int samples = static_cast<int>(clip.image.size() - kWavHeaderBytes) / 2;
    for (int k = 0; k < samples; ++k) {
      lowest = std::min<int>(lowest, SampleAt(clip.image, k));
      highest = std::max<int>(highest, SampleAt(clip.image, k));
    }
  }
  EXPECT_EQ(lowest, -32761);
  EXPECT_EQ(highest, 32740);
}

TEST(ClipSamples, LongAndShortAgreeWhereBothAreAtFullLevel) {
  for (const KeyRow& row : KeyTable) {
    const auto long_clip = FindClip(row.long_clip);
    const auto short_clip = FindClip(row.short_clip);
    for (int k = 431; k <= 784; ++k) {
      ASSERT_EQ(SampleAt(long_clip, k), SampleAt(short_clip, k))
          << row.long_clip << " and " << row.short_clip << " at sample " << k;
    }
  }
}

}  // namespace
}  // namespace quimbel
