#pragma once

#include "sequencer/clip_player.h"
#include "sequencer/key_table.h"

namespace quimbel {

// The one way a key is made heard, as of `moment` (see ClipPlayer::Play). A character
// that is no key starts nothing, so the clip sounding at that moment plays on.
void StartTone(ClipPlayer& sound, char32_t key, ToneSet set, SteadyClock::time_point moment);

}  // namespace quimbel
