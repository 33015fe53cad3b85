/*
 * Replays a timeline's events on a simulated session and collects the mixed sound as samples. Key
 * starts pass from the player through CountedStarts to the mixer, which lets the replay stop right
 * after each start and check the position shown. User actions are posted to the virtual loop
 * between those starts. The first event that the player does not follow ends the run with an error
 * and no track.
 */
#include "session_rendering.h"

#include "headless_window_test_access.h"
#include "sequencer/key_table.h"
#include "sequencer/simulated_session.h"
#include "sequencer/start_tone.h"
#include "sounds/wav_format.h"
#include "tests/tools/collected_track.h"
#include "tools/mixing_clip_player.h"

namespace quimbel {

namespace {

// Longer than any wait between two keys: a player that has not started the next key
// by then never will.
constexpr Millis kLongestStep = 2000;

// The player's starts, counted, with the position the window showed for each, on
// their way to the mixer.
class CountedStarts final : public ClipPlayer {
 public:
  explicit CountedStarts(ClipPlayer& sound) : sound_(sound) {}
  void Play(std::string_view clip_name, SteadyClock::time_point moment) override {
    ++count;
    last = moment;
    // The caption is read at the moment of the start, before the call is passed on, since it may
    // have changed by the time the replay looks at it.
    if (window != nullptr) shown = HeadlessWindowTestAccess::CaptionOf(*window, Caption::Label1);
    sound_.Play(clip_name, moment);
  }
  void Plan(SteadyClock::time_point from, SteadyClock::time_point until,
            std::span<const PlannedStart> starts) override {
    sound_.Plan(from, until, starts);
  }
  bool WritesAhead() const override { return sound_.WritesAhead(); }

  int count = 0;
  SteadyClock::time_point last{};
  const HeadlessWindow* window = nullptr;
  std::string shown;

 private:
  ClipPlayer& sound_;
};

// Multiplies before dividing so that fractions of a millisecond survive: at 8000 Hz, sample 3 is
// 375 microseconds.
SteadyClock::time_point AtSample(std::int64_t sample) {
  return SteadyClock::time_point(std::chrono::microseconds(sample * 1000 / kSamplesPerMs));
}

}  // namespace

SessionRendering RenderSession(const SessionTimeline& timeline, const ClickPlacer& place_click) {
  // The order of these declarations matters: the mixer writes to the track, and `starts` holds a
  // reference to the mixer, so each must outlive what is declared after it.
  testing::CollectedTrack track;
  MixingClipPlayer mixer(&track);
  CountedStarts starts(mixer);
  SimulatedSession session(starts);
  VirtualEventLoop& loop = session.Loop();
  HeadlessWindow& window = session.Window();
  SequencePlayer& player = session.Player();
  SessionRendering rendering;
  // Can only be set now, because the window belongs to the session, which itself is built on
  // `starts`.
  starts.window = &window;

  window.SetKeyText(std::u32string(timeline.keys.begin(), timeline.keys.end()));
  window.ChooseToneSet(timeline.long_tones);
  window.SetRepeat(timeline.repeat);
  // Runs an action inside the event loop without moving the simulated clock forward. It is carried
  // out at once, as the actions capture local variables by reference.
  const auto act = [&loop](std::function<void()> action) {
    loop.Post(loop.Now(), std::move(action));
    loop.RunUntil(loop.Now());
  };

  int line = 4;
  for (const SessionEvent& event : timeline.events) {
    ++line;
    const auto fail = [&](const std::string& why) {
      rendering.error = "line " + std::to_string(line) + ": " + why;
      return rendering;
    };
    switch (event.kind) {
      case SessionEvent::Kind::Ok:
        act([&] { player.Button17Click(); });
        break;
      case SessionEvent::Kind::Step: {
        const int before = starts.count;
        const Millis give_up = loop.Now() + kLongestStep;
        while (starts.count == before && loop.Now() < give_up) loop.RunUntil(loop.Now() + 1);
        if (starts.count == before) return fail("the player started no key");
        if (starts.shown != std::to_string(event.value)) {
          return fail("the player started the key at position " + starts.shown + ", the program " +
                      std::to_string(event.value));
        }
        break;
      }
      case SessionEvent::Kind::Tone:
        window.ChooseToneSet(event.value == 100);
        act([&] { player.ChoiceChanged(); });
        break;
      case SessionEvent::Kind::Repeat:
        window.SetRepeat(event.value == 1);
        act([&] { player.ChoiceChanged(); });
        break;
      case SessionEvent::Kind::Click: {
        std::optional<std::int64_t> heard;
        if (timeline.sounds) {
          // The caller gets the sample of the latest key start as the lower limit for where the
          // click can be heard.
          heard = place_click(event.key, MixingClipPlayer::StartSample(starts.last));
          if (!heard) return fail("the click's tone was not heard");
        }
        act([&] {
          window.SetKeyText(window.KeyText() + static_cast<char32_t>(event.key));
          // Goes straight to the mixer, past `starts`; otherwise the click's tone would count as a
          // key start and satisfy the next step.
          if (timeline.sounds) StartTone(mixer, event.key, ToneSet::Long, AtSample(*heard));
        });
        break;
      }
      case SessionEvent::Kind::Stop:
        act([&] { player.Button18Click(); });
        break;
    }
  }
  // The pass ends by itself, or the last clip plays out after "Stop".
  const Millis give_up = loop.Now() + kLongestStep;
  while (player.State().Playing && loop.Now() < give_up) loop.RunUntil(loop.Now() + 1);
  if (player.State().Playing) {
    rendering.error = "the player goes on after the last line";
    return rendering;
  }
  // The mixer has to finish before the samples are moved out of the track it writes to.
  mixer.Finish();
  rendering.track = std::move(track.samples);
  return rendering;
}

}  // namespace quimbel
