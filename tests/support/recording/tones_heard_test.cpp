// Finding our clips in a recording: clips laid at known recorded samples, interpolated
// linearly (not the way the finder models a resampler) and scaled as a sink volume
// would, must be found at exactly those samples, with their keys and sets.
#include "tones_heard.h"

#include <gtest/gtest.h>

#include <string>

#include "sounds/clip_set.h"
#include "sounds/wav_format.h"

namespace quimbel {
namespace {

struct Laid {
  const char* clip;
  std::int64_t at;  // recorded sample of the clip's first sample
};

std::vector<std::int16_t> Recording(std::initializer_list<Laid> clips, double gain) {
  std::vector<std::int16_t> out(static_cast<std::size_t>(3 * kRecordingRate), 0);
  for (const Laid& laid : clips) {
    const std::vector<std::int16_t> clip = WavSamples(FindClip(laid.clip));
    for (std::int64_t k = 0; k + 1 < static_cast<std::int64_t>(clip.size()); ++k) {
      for (int j = 0; j < kUpsampling; ++j) {
        const std::int64_t at = laid.at + k * kUpsampling + j;
        if (at < 0 || at >= static_cast<std::int64_t>(out.size())) continue;
        const double value =
            clip[static_cast<std::size_t>(k)] +
            (clip[static_cast<std::size_t>(k) + 1] - clip[static_cast<std::size_t>(k)]) * j /
                double{kUpsampling};
        out[static_cast<std::size_t>(at)] = static_cast<std::int16_t>(value * gain);
      }
    }
  }
  return out;
}

struct Case {
  const char* name;
  std::vector<Laid> clips;
  double gain;
  std::string keys;
  std::vector<ToneSet> sets;
};

class FindsClips : public ::testing::TestWithParam<Case> {};

TEST_P(FindsClips, AtTheirSampleWithKeyAndSet) {
  const Case& c = GetParam();
  std::vector<std::int16_t> recording(static_cast<std::size_t>(3 * kRecordingRate), 0);
  // Each clip cuts off the one before it from its first sample, as the sound service does.
  for (const Laid& laid : c.clips) {
    const auto one = Recording({laid}, c.gain);
    for (std::size_t i = 0; i < recording.size(); ++i) {
      if (static_cast<std::int64_t>(i) >= laid.at) recording[i] = one[i];
    }
  }
  const std::vector<HeardTone> tones = FindTones(recording);
  ASSERT_EQ(tones.size(), c.clips.size());
  for (std::size_t i = 0; i < tones.size(); ++i) {
    SCOPED_TRACE(c.clips[i].clip);
    EXPECT_EQ(ClipStart(tones[i]), c.clips[i].at);
    EXPECT_EQ(tones[i].key, c.keys[i]);
    EXPECT_EQ(tones[i].set, c.sets[i]);
    EXPECT_TRUE(tones[i].clean);
  }
}

// Offsets that are not multiples of the upsampling, every low and high frequency, a
// clip cut off by the next one, and a quiet sink.
INSTANTIATE_TEST_SUITE_P(
    Recordings, FindsClips,
    ::testing::Values(
        Case{"long_pass",
             {{"s1", 1000}, {"s5", 1000 + 9600 + 1}, {"s9", 1000 + 19200 - 1}, {"sd", 40001}},
             1.0,
             "159D",
             {ToneSet::Long, ToneSet::Long, ToneSet::Long, ToneSet::Long}},
        Case{"short_pass",
             {{"ks0", 503}, {"ksa", 503 + 4800 + 5}, {"kse", 503 + 9600 + 3}, {"ksf", 20000}},
             1.0,
             "0A*#",
             {ToneSet::Short, ToneSet::Short, ToneSet::Short, ToneSet::Short}},
        Case{"cut_off_and_change_of_set",
             {{"s2", 777}, {"ks7", 777 + 880 * kUpsampling}, {"s3", 30011}},
             1.0,
             "273",
             {ToneSet::Long, ToneSet::Short, ToneSet::Long}},
        Case{"quiet_sink",
             {{"s4", 2222}, {"ks8", 2222 + 9600 + 2}},
             0.1,
             "48",
             {ToneSet::Long, ToneSet::Short}},
        // The interpolation ahead of the tone's first sample (at 3410) is loud in the
        // millisecond before the one the tone begins in.
        Case{"loud_just_ahead_of_the_tone", {{"ks2", 1010}}, 1.0, "2", {ToneSet::Short}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FindsClips, NothingInSilenceOrInAToneAlreadySounding) {
  EXPECT_TRUE(FindTones(std::vector<std::int16_t>(kRecordingRate, 0)).empty());
  const auto recording = Recording({{"s6", -4800}}, 1.0);
  EXPECT_TRUE(FindTones(recording).empty());
}

struct SilenceCase {
  const char* name;
  std::int64_t sound_at;  // the one sample that is not 0, or -1 for none
  double from_ms;
  bool silent;
};

class Silence : public ::testing::TestWithParam<SilenceCase> {};

// A single sample of 1, the least a sink can play, is heard; before `from_ms` it counts
// for nothing.
TEST_P(Silence, IsEverySampleZeroFromThen) {
  const SilenceCase& c = GetParam();
  std::vector<std::int16_t> recording(static_cast<std::size_t>(kRecordingRate), 0);
  if (c.sound_at >= 0) recording[static_cast<std::size_t>(c.sound_at)] = 1;
  EXPECT_EQ(SilentFrom(recording, c.from_ms), c.silent);
}

INSTANTIATE_TEST_SUITE_P(Recordings, Silence,
                         ::testing::Values(SilenceCase{"nothing", -1, 0, true},
                                           SilenceCase{"sound_just_before", 479, 10, true},
                                           SilenceCase{"sound_at_the_start", 480, 10, false},
                                           SilenceCase{"sound_at_the_end", kRecordingRate - 1, 10,
                                                       false},
                                           SilenceCase{"from_past_the_end", 100, 1001, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quimbel
