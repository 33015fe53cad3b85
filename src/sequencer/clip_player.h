#pragma once

#include <chrono>
#include <span>
#include <string_view>

namespace quimbel {

// The clock that timer ticks, user events and the sound stream all count on.
using SteadyClock = std::chrono::steady_clock;

// A moment long past: the clip sounds as soon as the service can place it. A click on a
// key wants its tone at once; the lead that keeps the player's steps on the grid would
// only delay it.
inline constexpr SteadyClock::time_point kAsSoonAsPossible{};

// A clip the player will start at `moment` if the user does nothing meanwhile.
struct PlannedStart {
  std::string_view clip_name;  // one of the key table's names, which live as long as the program
  SteadyClock::time_point moment;
  bool operator==(const PlannedStart&) const = default;
};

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

  // The starts that follow `from` up to `until`, each a lead after its moment as Play
  // places them, if nothing changes: they replace whatever was planned after `from`, so
  // that a service that writes them ahead keeps them on time while the caller is held
  // up. A later Play of the same clip at the same moment confirms a planned start; one
  // up to `until` that the plan does not hold was taken back. An empty plan means that
  // nothing follows: no planned clip sounds after `from`.
  virtual void Plan(SteadyClock::time_point from, SteadyClock::time_point until,
                    std::span<const PlannedStart> starts) = 0;

  // Whether a plan is of use. A player that lays each clip down as it is played, on a
  // clock that never runs ahead of the player, holds nothing a plan could keep on time,
  // and working the plan out would cost each step many times the step itself.
  virtual bool WritesAhead() const { return true; }
};

}  // namespace quimbel
