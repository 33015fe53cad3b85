// The judge of the end-to-end session test: the timeline it reads, the rendering it
// makes of it, and the comparison that tells a recording from it.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

#include "heard_comparison.h"
#include "sequencer/key_table.h"
#include "session_rendering.h"
#include "sounds/clip_generator.h"
#include "sounds/clip_set.h"
#include "sounds/wav_format.h"
#include "tests/tools/rendered_sequence.h"

namespace quimbel::testing {
namespace {

// The settings that open a timeline. Three keys with repeat off mean that a full session has steps
// 1 to 3.
constexpr char kHead[] = "keys 12D\ntone 100\nrepeat off\nsounds on\n";

// A text that does not parse fails the test but still yields an empty timeline, so the caller can
// run on without reading a missing value.
SessionTimeline Read(const std::string& text) {
  std::istringstream in(text);
  std::string error;
  std::optional<SessionTimeline> timeline = ReadTimeline(in, error);
  EXPECT_TRUE(timeline) << error;
  return timeline.value_or(SessionTimeline{});
}

// For sessions in which no click is to be placed: whatever the key, it was not heard.
const auto kNoClick = [](char, std::int64_t) { return std::optional<std::int64_t>{}; };

TEST(ReadTimeline, TakesTheDriversLines) {
  // The same words mean two things by position: in the head they set the session's starting state,
  // after it they are events. So "tone 50" and "repeat on" below must leave long_tones true and
  // repeat false.
  const SessionTimeline timeline =
      Read(std::string(kHead) + "ok\nstep 1\ntone 50\nrepeat on\nclick #\nstep 2\nstop\n");
  EXPECT_EQ(timeline.keys, "12D");
  EXPECT_TRUE(timeline.long_tones);
  EXPECT_FALSE(timeline.repeat);
  EXPECT_TRUE(timeline.sounds);
  using Kind = SessionEvent::Kind;
  const std::vector<SessionEvent> expected{
      {Kind::Ok},      {Kind::Step, 1}, {Kind::Tone, 50}, {Kind::Repeat, 1}, {Kind::Click, 0, '#'},
      {Kind::Step, 2}, {Kind::Stop}};
  EXPECT_EQ(timeline.events, expected);
}

TEST(ReadTimeline, RefusesWhatTheDriverNeverWrites) {
  const std::string head = kHead;
  // Each text breaks one rule: head lines missing or out of order, a tone length that is neither
  // 50 nor 100, a step without a number or with a negative one, a click with no key or two, and an
  // unknown word.
  const std::vector<std::string> texts{
      "keys 12\n",         "tone 100\nkeys 12\nrepeat off\nsounds on\n",
      head + "tone 75\n",  head + "step\n",
      head + "step -1\n",  head + "click\n",
      head + "click 12\n", head + "pause\n"};
  for (const std::string& text : texts) {
    std::istringstream in(text);
    std::string error;
    EXPECT_FALSE(ReadTimeline(in, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(RenderSession, WithoutActionsSoundsAsQuimbelRenderRendersTheKeys) {
  const SessionRendering rendering =
      RenderSession(Read(std::string(kHead) + "ok\nstep 1\nstep 2\nstep 3\n"), kNoClick);
  ASSERT_EQ(rendering.error, "");
  EXPECT_EQ(rendering.track, Rendered(U"12D", ToneSet::Long, 1));
}

TEST(RenderSession, TheProgramsAccountMustBeThePlayers) {
  // In turn: the first step skipped, a fourth step for three keys with repeat off, and a step
  // after the stop.
  for (const char* events :
       {"ok\nstep 2\n", "ok\nstep 1\nstep 2\nstep 3\nstep 4\n", "ok\nstep 1\nstop\nstep 2\n"}) {
    const SessionRendering rendering = RenderSession(Read(std::string(kHead) + events), kNoClick);
    EXPECT_NE(rendering.error, "") << events;
  }
}

TEST(RenderSession, ToneLengthChangedBetweenKeysTakesTheNextKey) {
  const SessionRendering changed =
      RenderSession(Read(std::string(kHead) + "ok\nstep 1\ntone 50\nstep 2\nstep 3\n"), kNoClick);
  ASSERT_EQ(changed.error, "");
  // The first key long, from " OK " at the form's intervals; the rest short, a long
  // step after it.
  const std::vector<std::int16_t> long_one = Rendered(U"1", ToneSet::Long, 1);
  const std::vector<std::int16_t> short_rest = Rendered(U"2D", ToneSet::Short, 1);
  // The second key starts after 150 ms of " OK " and one long step of 200 ms, at 350 ms. In
  // short_rest the "2" starts at 150 ms, so the expected track is 350 ms of the long rendering
  // followed by the short one without its first 150 ms.
  const std::size_t second = 150 * kSamplesPerMs + 200 * kSamplesPerMs;
  const std::size_t short_first = 2 * 75 * kSamplesPerMs;  // where "2" starts in short_rest
  ASSERT_EQ(changed.track.size(), second + short_rest.size() - short_first);
  EXPECT_TRUE(std::equal(changed.track.begin(), changed.track.begin() + second, long_one.begin()));
  EXPECT_TRUE(std::equal(changed.track.begin() + second, changed.track.end(),
                         short_rest.begin() + short_first));
}

TEST(RenderSession, AClickSoundsWhereItWasHeardAndCutsTheClipSounding) {
  // 37 ms and 3 samples into the first key's clip. The odd samples show that a click is placed to
  // the sample, not to the millisecond, and the second key, due at 350 ms, has not started.
  const std::int64_t heard_at = 150 * kSamplesPerMs + 37 * kSamplesPerMs + 3;
  // No position in a track is negative, so the check below fails if the callback is never asked.
  std::int64_t after = -1;
  const SessionRendering rendering = RenderSession(
      Read(std::string(kHead) + "ok\nstep 1\nclick 7\nstop\n"), [&](char key, std::int64_t start) {
        EXPECT_EQ(key, '7');
        after = start;
        return std::optional<std::int64_t>(heard_at);
      });
  ASSERT_EQ(rendering.error, "");
  EXPECT_EQ(after, 150 * kSamplesPerMs);  // the click came after the first key
  const std::vector<std::int16_t> seven =
      WavSamples(FindClip(ClipName(*FindKey(U'7'), ToneSet::Long)));
  const std::vector<std::int16_t> one = Rendered(U"1", ToneSet::Long, 1);
  // With the session stopped after it, the click's clip is the last thing in the track and is
  // heard whole.
  ASSERT_EQ(rendering.track.size(), heard_at + seven.size());
  EXPECT_TRUE(std::equal(rendering.track.begin(), rendering.track.begin() + heard_at, one.begin()));
  EXPECT_TRUE(std::equal(seven.begin(), seven.end(), rendering.track.begin() + heard_at));
}

// The track as a band-limited resampler plays it at 48 kHz, from recorded sample
// `offset` on.
std::vector<std::int16_t> Played(const std::vector<std::int16_t>& track, std::int64_t offset) {
  constexpr int kTaps = 32;
  // Six recorded samples stand for each track sample; the zeros before `offset` and the 6000 at
  // the end are the silence around the playback.
  std::vector<std::int16_t> out(static_cast<std::size_t>(offset) + 6 * track.size() + 6000, 0);
  for (std::size_t n = 0; n < 6 * track.size(); ++n) {
    const double at = static_cast<double>(n) / 6;
    const auto centre = static_cast<std::int64_t>(std::floor(at));
    double value = 0;
    // Sums the 64 track samples nearest to `at`. For n = 9, `at` is 1.5 and k runs from -30 to 33;
    // those outside the track count as silence.
    for (std::int64_t k = centre - kTaps + 1; k <= centre + kTaps; ++k) {
      if (k < 0 || k >= std::ssize(track)) continue;
      const double x = at - static_cast<double>(k);
      // The limit at 0 is 1, where the division would give NaN. At whole positions the sinc is
      // practically zero for the other samples, so each sixth output sample is the track's own,
      // which lets EverySixth get the track back.
      const double sinc = x == 0 ? 1 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
      // Falls smoothly to 0 at 32 samples either side, where the sum is cut off.
      const double window = 0.5 + 0.5 * std::cos(std::numbers::pi * x / kTaps);
      value += track[static_cast<std::size_t>(k)] * sinc * window;
    }
    // The filter can overshoot the track's peaks, so the value is clamped before it is narrowed to
    // 16 bits.
    out[static_cast<std::size_t>(offset) + n] =
        static_cast<std::int16_t>(std::clamp(std::lround(value), -32768L, 32767L));
  }
  return out;
}

TEST(HeardComparison, ARecordingOfTheTrackSoundsTheSameAndAFaultDoesNot) {
  const std::vector<std::int16_t> track = Rendered(U"1D", ToneSet::Long, 1);
  // Not a multiple of six, so the alignment has to be right to the recorded sample, not just to
  // the track's.
  const std::int64_t offset = 12345;
  const std::vector<std::int16_t> recording = Played(track, offset);
  // Where the first key's tone begins in the track: its clip starts at 150 ms with a stretch of
  // silence.
  const auto first_tone = static_cast<std::int64_t>(150 * kSamplesPerMs + kSilenceSamples);
  // Found from a first tone heard a few recorded samples off, as a tone finder may.
  for (const int off : {-4, 0, 5}) {
    EXPECT_EQ(AlignTrack(recording, track, offset + 6 * first_tone + off), offset) << off;
  }
  const auto heard = EverySixth(recording, offset, std::ssize(track));
  EXPECT_TRUE(SoundsTheSame(Compare(heard, track)));

  struct Fault {
    const char* name;
    std::vector<std::int16_t> track;
  };
  // Each entry is a track the recording was not made from, kept at the recorded track's length
  // where the change would alter it.
  std::vector<Fault> faults;
  const std::size_t second = (150 + 200) * kSamplesPerMs;
  faults.push_back({"second key one sample late", track});
  // This reference is good only until the next push_back, which may move the entries.
  auto& late = faults.back().track;
  // One zero goes in at 350 ms and the last sample drops out, so all from the second key on is one
  // sample late.
  late.insert(late.begin() + static_cast<std::ptrdiff_t>(second), 0);
  late.pop_back();
  faults.push_back({"second key cut 5 ms short", track});
  // Silences samples 760 to 799 of the second tone, 40 samples or 5 ms at 8 samples per ms: the
  // end of a 100 ms tone.
  std::fill_n(faults.back().track.begin() + second + kSilenceSamples + 760, 40, 0);
  faults.push_back({"second key in the short set", Rendered(U"1D", ToneSet::Short, 1)});
  faults.back().track.resize(track.size(), 0);
  faults.push_back({"second key missing", Rendered(U"1", ToneSet::Long, 1)});
  faults.back().track.resize(track.size(), 0);
  faults.push_back({"another second key", Rendered(U"1C", ToneSet::Long, 1)});
  for (const Fault& fault : faults) {
    const Difference difference = Compare(heard, fault.track);
    EXPECT_FALSE(SoundsTheSame(difference))
        << fault.name << ": " << difference.worst_rms << " of " << difference.track_rms;
  }
}

TEST(HeardComparison, AClickIsTakenWhereTheClipItCutStopsBeingHeard) {
  // The clip sounding, a tone; from `start` the click's leading silence.
  const std::vector<std::int16_t> sounding = Rendered(U"5", ToneSet::Long, 1);
  // 90 ms into the clip of "5", which starts at 150 ms, so its tone is still sounding when the
  // click's clip begins.
  const std::int64_t start = (150 + 90) * kSamplesPerMs;
  // Delays in samples, from no delay up to 120, which is 15 ms.
  for (const std::int64_t later : {0, 1, 37, 120}) {
    std::vector<std::int16_t> heard = sounding;
    std::fill(heard.begin() + start + later, heard.end(), 0);
    // The resampler rings after an abrupt cut.
    heard[static_cast<std::size_t>(start + later)] = 175;
    heard[static_cast<std::size_t>(start + later + 1)] = -42;
    // The cut must be found at its exact sample, though the ringing keeps the two samples after it
    // from being silent.
    EXPECT_EQ(TakenAt(heard, sounding, start), start + later) << later;
  }
}

}  // namespace
}  // namespace quimbel::testing
