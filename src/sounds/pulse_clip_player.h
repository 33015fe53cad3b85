// The sound service on the PulseAudio client library (PipeWire desktops serve the
// same protocol): one playback stream, one current clip, corked when idle.
#pragma once

#include <memory>
#include <string_view>

#include "sequencer/clip_player.h"

namespace quimbel {

class PulseClipPlayer final : public ClipPlayer {
 public:
  PulseClipPlayer();
  ~PulseClipPlayer() override;
  PulseClipPlayer(const PulseClipPlayer&) = delete;
  PulseClipPlayer& operator=(const PulseClipPlayer&) = delete;

  void Play(std::string_view clip_name, SteadyClock::time_point moment) override;
  void Plan(SteadyClock::time_point from, SteadyClock::time_point until,
            std::span<const PlannedStart> starts) override;

 private:
  class Service;
  std::unique_ptr<Service> service_;
};

}  // namespace quimbel
