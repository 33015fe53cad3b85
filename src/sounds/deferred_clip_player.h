// A sound service made when it is first needed: the program opens it once its window
// is up, so that connecting to the sound server does not delay the window.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "sequencer/clip_player.h"

namespace quimbel {

class DeferredClipPlayer final : public ClipPlayer {
 public:
  using Factory = std::function<std::unique_ptr<ClipPlayer>()>;

  explicit DeferredClipPlayer(Factory make) : make_(std::move(make)) {}

  // Makes the service now if it is not made yet.
  void Open();

  // A clip asked for before Open() makes the service first, so no key goes unheard.
  void Play(std::string_view clip_name, SteadyClock::time_point moment) override;
  void Plan(SteadyClock::time_point from, SteadyClock::time_point until,
            std::span<const PlannedStart> starts) override;

 private:
  Factory make_;
  std::unique_ptr<ClipPlayer> player_;
};

}  // namespace quimbel
