#include "tools/sequence_renderer.h"

#include <limits>

#include "sequencer/simulated_session.h"
#include "sounds/wav_format.h"
#include "tools/mixing_clip_player.h"

namespace quimbel {

namespace {

struct Rig {
  explicit Rig(TrackSink* sink) : sound(sink) {}

  MixingClipPlayer sound;
  SimulatedSession session{sound};
};

// Shorter than the repeat pause, so that a run holds at most one pause and that pause
// carries the clock past the run's end; nothing else moves the clock past it.
constexpr Millis kRunMs = SequencePlayer::kRepeatPauseMs / 2;

// Plays the passes until the player stops, or the sink fails, or the clock passes
// `most_samples`. Returns whether the player stopped.
bool Play(Rig& rig, std::u32string_view keys, ToneSet tone, int passes, std::int64_t most_samples) {
  SimulatedSession& session = rig.session;
  VirtualEventLoop& loop = session.Loop();
  HeadlessWindow& window = session.Window();

  window.SetKeyText(keys);
  window.ChooseToneSet(tone == ToneSet::Long);
  window.SetRepeat(passes > 1);
  loop.Post(0, [&session] { session.Player().Button17Click(); });
  loop.RunUntil(0);

  int pauses = 0;
  while (session.Player().State().Playing) {
    const Millis end = loop.Now() + kRunMs;
    loop.RunUntil(end);
    // The last pass begins after the pause before it: it must not repeat.
    if (loop.Now() > end && ++pauses == passes - 1) window.SetRepeat(false);
    if (rig.sound.Failed()) return false;
    // Still running at this time: the rendering lasts at least this long.
    if (session.Player().State().Playing && loop.Now() * kSamplesPerMs > most_samples) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<std::int64_t> MeasureSequence(std::u32string_view keys, ToneSet tone, int passes,
                                            std::int64_t most_samples) {
  Rig rig(nullptr);
  if (!Play(rig, keys, tone, passes, most_samples)) return std::nullopt;
  const std::int64_t length = rig.sound.Length();
  if (length > most_samples) return std::nullopt;
  return length;
}

bool RenderSequence(std::u32string_view keys, ToneSet tone, int passes, TrackSink& sink) {
  Rig rig(&sink);
  if (!Play(rig, keys, tone, passes, std::numeric_limits<std::int64_t>::max() / kSamplesPerMs)) {
    return false;
  }
  rig.sound.Finish();
  return !rig.sound.Failed();
}

}  // namespace quimbel
