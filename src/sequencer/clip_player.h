#pragma once

#include <chrono>
#include <string_view>

namespace quimbel {

// The clock that timer ticks, user events and the sound stream all count on.
using SteadyClock = std::chrono::steady_clock;

// A moment long past: the clip sounds as soon as the service can place it. A click on a
// key wants its tone at once; the lead that keeps the player's steps on the grid would
// only delay it.
inline constexpr SteadyClock::time_point kAsSoonAsPossible{};

// The sound service as the sequencer sees it: at most one clip sounds at a time.
class ClipPlayer {
 public:
  virtual ~ClipPlayer() = default;

  // Starts our clip of this name and returns at once, cutting off the clip still
  // sounding. `moment` is when the step that asked for it happened: a timer tick's due
  // time or a user event's time, never the time of this call. The clip's first sample
  // sounds a fixed lead after `moment`, or as soon as possible when that is already
  // past. A name that finds no clip, or a missing sound output, is not reported.
  virtual void Play(std::string_view clip_name, SteadyClock::time_point moment) = 0;
};

}  // namespace quimbel
