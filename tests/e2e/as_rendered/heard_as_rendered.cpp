// Usage: heard_as_rendered TIMELINE RECORDING
// Renders the session TIMELINE tells in simulated time and compares it, sample for
// sample, with RECORDING (raw S16LE mono at 48 kHz, from the sink's monitor), from
// 100 ms before " OK " to 300 ms after the last clip: that stretch must hold the
// rendering and nothing else. Prints the figures as "name value" lines; exits 1 when
// they differ.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>

#include "heard_comparison.h"
#include "session_rendering.h"
#include "sounds/wav_format.h"
#include "tones_heard.h"

namespace quimbel {

namespace {

constexpr std::int64_t kBefore = 100 * kSamplesPerMs;
constexpr std::int64_t kAfter = 300 * kSamplesPerMs;

// The session stopped right after the player's first key.
SessionTimeline UpToFirstKey(SessionTimeline timeline) {
  const auto step =
      std::ranges::find(timeline.events, SessionEvent::Kind::Step, &SessionEvent::kind);
  if (step != timeline.events.end()) timeline.events.erase(step + 1, timeline.events.end());
  timeline.events.push_back({SessionEvent::Kind::Stop});
  return timeline;
}

// A rendering as it is compared: after the silence before " OK ", and silent to `size`
// samples in all.
std::vector<std::int16_t> Compared(const std::vector<std::int16_t>& track, std::size_t size) {
  std::vector<std::int16_t> compared(kBefore, 0);
  compared.insert(compared.end(), track.begin(), track.end());
  compared.resize(size, 0);
  return compared;
}

int Judge(const char* timeline_path, const char* recording_path) {
  std::ifstream in(timeline_path);
  std::string error;
  const std::optional<SessionTimeline> timeline = ReadTimeline(in, error);
  if (!timeline) {
    std::cerr << timeline_path << ": " << error << '\n';
    return 2;
  }
  const std::vector<std::int16_t> recording = ReadRecording(recording_path);
  const std::vector<HeardTone> tones = FindTones(recording);
  if (tones.empty()) {
    std::cerr << "FAIL: nothing heard\n";
    return 1;
  }
  const auto no_click = [](char, std::int64_t) { return std::optional<std::int64_t>{}; };
  const SessionRendering first = RenderSession(UpToFirstKey(*timeline), no_click);
  const std::int64_t offset = AlignTrack(recording, first.track, tones.front().first);

  // A click's clip starts where the first tone of that key and the long set heard after
  // the key the player started before it says.
  std::vector<std::int64_t> clicks;
  const auto place_click = [&](char key, std::int64_t after) -> std::optional<std::int64_t> {
    for (const HeardTone& tone : tones) {
      const double at = static_cast<double>(ClipStart(tone) - offset) / kUpsampling;
      if (tone.key == key && tone.set == ToneSet::Long && at > static_cast<double>(after)) {
        clicks.push_back(std::llround(at));
        return clicks.back();
      }
    }
    return std::nullopt;
  };
  const SessionRendering rendering = RenderSession(*timeline, place_click);
  SessionTimeline unheard_clicks = *timeline;
  unheard_clicks.sounds = false;
  const SessionRendering without_clicks = RenderSession(unheard_clicks, no_click);
  for (const SessionRendering* each : {&rendering, &without_clicks}) {
    if (!each->error.empty()) {
      std::cerr << "FAIL: the program did what the player would not, " << each->error << '\n';
      return 1;
    }
  }

  std::vector<std::int16_t> track =
      Compared(rendering.track, kBefore + rendering.track.size() + kAfter);
  const std::int64_t from = offset - kBefore * kUpsampling;
  if (from < 0 || from + std::ssize(track) * kUpsampling > std::ssize(recording)) {
    std::cerr << "FAIL: the recording does not hold the whole session\n";
    return 1;
  }
  const std::vector<std::int16_t> heard = EverySixth(recording, from, std::ssize(track));
  const std::vector<std::int16_t> without = Compared(without_clicks.track, track.size());
  for (const std::int64_t click : clicks) {
    const std::int64_t start = kBefore + click;
    const std::int64_t taken = TakenAt(heard, without, start);
    std::cout << "click_taken_after_ms " << static_cast<double>(taken - start) / kSamplesPerMs
              << '\n';
    std::copy(without.begin() + start, without.begin() + taken, track.begin() + start);
  }
  const Difference difference = Compare(heard, track);
  const double worst = difference.worst_rms / difference.track_rms;
  const double worst_ms = static_cast<double>(difference.worst_at - kBefore) / kSamplesPerMs;
  std::cout << "compared_ms " << static_cast<double>(std::ssize(track)) / kSamplesPerMs << '\n'
            << "tones_heard " << tones.size() << '\n'
            << "whole_db " << difference.whole_db << '\n'
            << "worst_ms_part " << worst << '\n'
            << "worst_ms_at " << worst_ms << '\n';
  if (!SoundsTheSame(difference)) {
    std::cerr << "FAIL: the recording differs from the rendering by " << worst
              << " of the tones' level in the millisecond from " << worst_ms
              << " ms after \" OK \"\n";
    return 1;
  }
  return 0;
}

}  // namespace

}  // namespace quimbel

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: heard_as_rendered TIMELINE RECORDING\n";
    return 2;
  }
  return quimbel::Judge(argv[1], argv[2]);
}
