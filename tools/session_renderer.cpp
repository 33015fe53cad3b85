#include "tools/session_renderer.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "sequencer/simulated_session.h"
#include "sequencer/start_tone.h"
#include "sounds/wav_format.h"
#include "tools/mixing_clip_player.h"

namespace quimbel {

namespace {

using Kind = SessionAction::Kind;

// How far the clock runs between two looks at the sink and the length, while the
// player runs.
constexpr Millis kLookEveryMs = SequencePlayer::kRepeatPauseMs / 2;

enum class SessionOutcome { Ended, SinkFailed, TooLong, Endless };

class ScriptedSession {
 public:
  explicit ScriptedSession(TrackSink* sink) : sound_(sink) {}

  SessionOutcome Play(std::span<const SessionAction> actions, std::int64_t most_samples) {
    VirtualEventLoop& loop = session_.Loop();
    for (const SessionAction& action : actions) {
      loop.Post(action.at_ms, [this, &action] { Apply(action); });
      if (const auto stop = RunTo(action.at_ms, most_samples)) return *stop;
    }
    if (Playing() && session_.Window().IsChecked(Choice::CheckBox2)) return SessionOutcome::Endless;
    // The pass ends by itself.
    while (Playing()) {
      loop.RunUntil(loop.Now() + kLookEveryMs);
      if (const auto stop = Check(most_samples)) return *stop;
    }
    return SessionOutcome::Ended;
  }

  MixingClipPlayer& Sound() { return sound_; }

 private:
  bool Playing() { return session_.Player().State().Playing; }

  // Runs the loop up to `end`, and what fell due by then during the repeat's wait;
  // a silent stretch with nothing running goes by at once. Returns why the rendering
  // stops there, if it does.
  std::optional<SessionOutcome> RunTo(Millis end, std::int64_t most_samples) {
    VirtualEventLoop& loop = session_.Loop();
    while (loop.Now() < end) {
      loop.RunUntil(Playing() ? std::min(end, loop.Now() + kLookEveryMs) : end);
      if (const auto stop = Check(most_samples)) return stop;
    }
    loop.RunUntil(end);
    return Check(most_samples);
  }

  // Why the rendering cannot go on, if it cannot: the sink refused it, or the track,
  // or the player still running, passed the most samples.
  std::optional<SessionOutcome> Check(std::int64_t most_samples) {
    if (sound_.Failed()) return SessionOutcome::SinkFailed;
    const bool running_past = Playing() && session_.Loop().Now() * kSamplesPerMs > most_samples;
    if (sound_.Length() > most_samples || running_past) return SessionOutcome::TooLong;
    return std::nullopt;
  }

  void Apply(const SessionAction& action) {
    SequencePlayer& player = session_.Player();
    HeadlessWindow& window = session_.Window();
    switch (action.kind) {
      case Kind::Ok:
        player.Button17Click();
        break;
      case Kind::Stop:
        player.Button18Click();
        break;
      case Kind::Key:
        window.SetKeyText(window.KeyText() + action.text);
        if (sounds_) {
          StartTone(sound_, action.text[0], ToneSet::Long, AtMillis(session_.Loop().Moment()));
        }
        break;
      case Kind::Type:
        window.SetKeyText(window.KeyText() + action.text);
        break;
      case Kind::Text:
        window.SetKeyText(action.text);
        break;
      case Kind::Tone:
        window.ChooseToneSet(action.on);
        player.ChoiceChanged();
        break;
      case Kind::Repeat:
        window.SetRepeat(action.on);
        player.ChoiceChanged();
        break;
      case Kind::Sounds:
        sounds_ = action.on;
        break;
    }
  }

  MixingClipPlayer sound_;
  SimulatedSession session_{sound_};
  bool sounds_ = true;  // "Sonidos"
};

}  // namespace

std::variant<std::int64_t, SessionRefusal> MeasureSession(std::span<const SessionAction> actions,
                                                          std::int64_t most_samples) {
  ScriptedSession rig(nullptr);
  const SessionOutcome outcome = rig.Play(actions, most_samples);
  if (outcome == SessionOutcome::Endless) return SessionRefusal::Endless;
  if (outcome == SessionOutcome::TooLong) return SessionRefusal::TooLong;
  return rig.Sound().Length();
}

bool RenderSession(std::span<const SessionAction> actions, TrackSink& sink) {
  ScriptedSession rig(&sink);
  if (rig.Play(actions, std::numeric_limits<std::int64_t>::max() / kSamplesPerMs) !=
      SessionOutcome::Ended) {
    return false;
  }
  rig.Sound().Finish();
  return !rig.Sound().Failed();
}

}  // namespace quimbel
