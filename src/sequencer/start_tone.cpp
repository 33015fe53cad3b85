#include "sequencer/start_tone.h"

namespace quimbel {

void StartTone(ClipPlayer& sound, char32_t key, ToneSet set, SteadyClock::time_point moment) {
  if (const KeyRow* row = FindKey(key)) sound.Play(ClipName(*row, set), moment);
}

}  // namespace quimbel
