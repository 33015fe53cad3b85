// What the window sounds in a session of user actions (session_script.h) in a freshly
// started program: the real sequence player on the virtual clock, each action handled
// at its time, or as soon after as the player's own wait lets it, heard through the
// mixing clip player. A key button's own tone starts at the moment its click is
// handled, on the same clock as the keys the player starts: the sound service places
// both the same lead after their moments. The track runs from time 0 until the last
// clip has played out (no samples if no clip sounds).
#pragma once

#include <cstdint>
#include <span>
#include <variant>

#include "tools/session_script.h"
#include "tools/track_sink.h"

namespace quimbel {

enum class SessionRefusal {
  TooLong,  // the track, or the player still running, passes the most samples asked for
  Endless,  // after the last action the player repeats the key string for ever
};

// The track's length in samples at 8000 Hz.
std::variant<std::int64_t, SessionRefusal> MeasureSession(std::span<const SessionAction> actions,
                                                          std::int64_t most_samples);

// Writes the track into `sink` as the player makes it. Returns false if the sink
// refused it part way, or if the session is one MeasureSession refuses.
bool RenderSession(std::span<const SessionAction> actions, TrackSink& sink);

}  // namespace quimbel
