// What the window sounds when " OK " is pressed on a key string in a freshly started
// program: the real sequence player on the virtual clock, heard through a mixing clip
// player. The track runs from the press until the last clip has played out (no
// samples if no clip sounds). With passes > 1 the repeat box is ticked before the
// press and unticked as the last pass begins, so the player ends that pass by itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "sequencer/key_table.h"
#include "tools/track_sink.h"

namespace quimbel {

// The track's length in samples at 8000 Hz, or nothing if the track is longer than
// `most_samples` or the player still runs past that time, even silently: so the
// measure ends quickly whatever the passes.
std::optional<std::int64_t> MeasureSequence(std::u32string_view keys, ToneSet tone, int passes,
                                            std::int64_t most_samples);

// Writes the track into `sink` as the player makes it. Returns false if the sink
// refused it part way.
bool RenderSequence(std::u32string_view keys, ToneSet tone, int passes, TrackSink& sink);

}  // namespace quimbel
