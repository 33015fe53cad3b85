// What the window sounds when " OK " is pressed on a key string in a freshly started
// program: the real sequence player on the virtual clock, heard through a mixing clip
// player.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "sequencer/key_table.h"

namespace quimbel {

// Samples at 8000 Hz from the press until the last clip has played out (none if no
// clip sounds). With passes > 1 the repeat box is ticked before the press and
// unticked as the last pass begins, so the player ends that pass by itself.
std::vector<std::int16_t> RenderSequence(std::u32string_view keys, ToneSet tone, int passes);

}  // namespace quimbel
