// A freshly started program in simulated time, with every clip start recorded at the
// moment the player handed over.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sequencer/simulated_session.h"
#include "support/headless_window_test_access.h"
#include "support/recording_clip_player.h"
#include "support/virtual_event_loop_test_access.h"

namespace quimbel::testing {

struct ClipStart {
  Millis at;
  std::string clip;
  bool operator==(const ClipStart&) const = default;
};

inline void PrintTo(const ClipStart& start, std::ostream* os) {
  *os << start.clip << "@" << start.at;
}

enum class Phase { Idle, Tone, Gap, Overlap, Invalid };

class PlayerHarness {
 public:
  VirtualEventLoop& loop() { return session.Loop(); }
  HeadlessWindow& window() { return session.Window(); }
  SequencePlayer& player() { return session.Player(); }
  const SequencerState& state() { return session.Player().State(); }

  // User actions, each handled at the given time (or after a blocking wait).
  void Ok(Millis at) {
    loop().Post(at, [this] { player().Button17Click(); });
  }
  void Button18(Millis at) {
    loop().Post(at, [this] { player().Button18Click(); });
  }
  void Type(Millis at, std::u32string text) {
    loop().Post(at, [this, text] { window().SetKeyText(text); });
  }
  void Append(Millis at, std::u32string keys) {
    loop().Post(at, [this, keys] { window().SetKeyText(window().KeyText() + keys); });
  }
  void Repeat(Millis at, bool ticked) {
    loop().Post(at, [this, ticked] {
      window().SetRepeat(ticked);
      player().ChoiceChanged();
    });
  }
  void LongTones(Millis at, bool long_tones) {
    loop().Post(at, [this, long_tones] {
      window().ChooseToneSet(long_tones);
      player().ChoiceChanged();
    });
  }
  void Run(Millis until) { loop().RunUntil(until); }
  // Holds the loop up from `at` for `duration`, as a long paste or a stalled machine
  // would.
  void Busy(Millis at, Millis duration) {
    loop().Post(at, [this, duration] { VirtualEventLoopTestAccess::Busy(loop(), duration); });
  }

  // The clips started so far, each at the moment handed over.
  std::vector<ClipStart> Starts() const {
    std::vector<ClipStart> starts;
    for (const auto& start : sound.starts) starts.push_back({MillisOf(start.moment), start.clip});
    return starts;
  }

  std::string CaptionOf(Caption c) { return HeadlessWindowTestAccess::CaptionOf(window(), c); }
  Phase CurrentPhase() {
    const bool t1 = window().Timer1().Enabled();
    const bool t2 = window().Timer2().Enabled();
    if (!state().Playing) return t1 || t2 ? Phase::Invalid : Phase::Idle;
    if (t1 && t2) return Phase::Overlap;
    if (t1) return Phase::Tone;
    return t2 ? Phase::Gap : Phase::Invalid;
  }

  RecordingClipPlayer sound;
  SimulatedSession session{sound};
};

}  // namespace quimbel::testing
