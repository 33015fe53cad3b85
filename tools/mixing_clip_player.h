// The sound service as heard in a rendering: each clip is laid into one output track
// at the moment it starts, cutting off the clip still sounding, with silence where
// nothing sounds.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "sequencer/clip_player.h"
#include "sequencer/virtual_event_loop.h"

namespace quimbel {

class MixingClipPlayer final : public ClipPlayer {
 public:
  // `now` gives the time of a start in ms since the beginning of the track.
  explicit MixingClipPlayer(std::function<Millis()> now) : now_(std::move(now)) {}

  void Play(std::string_view clip_name, SteadyClock::time_point moment) override;

  // Everything started so far, up to the end of the last clip; leaves the track empty.
  std::vector<std::int16_t> TakeTrack() { return std::move(track_); }

 private:
  std::function<Millis()> now_;
  std::vector<std::int16_t> track_;
};

}  // namespace quimbel
