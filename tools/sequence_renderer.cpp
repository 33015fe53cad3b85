#include "tools/sequence_renderer.h"

#include "sequencer/simulated_session.h"
#include "tools/mixing_clip_player.h"

namespace quimbel {

namespace {

struct Rig {
  MixingClipPlayer sound{[this] { return session.Loop().Now(); }};
  SimulatedSession session{sound};
};

// A pass begins in the tone phase with no key started yet: right after " OK " and
// right after each repeat pause, whatever the first character is.
bool PassBeginning(SimulatedSession& session) {
  const SequencerState& state = session.Player().State();
  return state.Playing && state.KeyIndex == 0 && session.Window().Timer1().Enabled() &&
         !session.Window().Timer2().Enabled();
}

}  // namespace

std::vector<std::int16_t> RenderSequence(std::u32string_view keys, ToneSet tone, int passes) {
  Rig rig;
  SimulatedSession& session = rig.session;
  VirtualEventLoop& loop = session.Loop();
  HeadlessWindow& window = session.Window();

  window.SetKeyText(keys);
  window.ChooseToneSet(tone == ToneSet::Long);
  window.SetRepeat(passes > 1);
  loop.Post(0, [&session] { session.Player().Button17Click(); });

  // Stepping one millisecond at a time sees every phase: each lasts at least one
  // timer interval, and a repeat pause returns in the tone phase before the due tick.
  int passes_begun = 0;
  bool was_beginning = false;
  for (Millis until = 0;; until = loop.Now() + 1) {
    loop.RunUntil(until);
    const bool beginning = PassBeginning(session);
    if (beginning && !was_beginning && ++passes_begun == passes) window.SetRepeat(false);
    was_beginning = beginning;
    if (!session.Player().State().Playing) break;
  }
  return rig.sound.TakeTrack();
}

}  // namespace quimbel
