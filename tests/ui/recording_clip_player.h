#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "sequencer/clip_player.h"

namespace quimbel {

// Remembers every clip the window asks for, and when.
class RecordingClipPlayer final : public ClipPlayer {
 public:
  struct Start {
    std::string clip;
    std::chrono::steady_clock::time_point at;
    std::string seen;  // what `observe` returned at that moment
  };

  void Play(std::string_view clip_name, SteadyClock::time_point) override {
    starts.push_back({std::string(clip_name), std::chrono::steady_clock::now(),
                      observe ? observe() : std::string()});
  }

  std::vector<std::string> Clips() const {
    std::vector<std::string> clips;
    for (const Start& start : starts) clips.push_back(start.clip);
    return clips;
  }

  std::function<std::string()> observe;
  std::vector<Start> starts;
};

}  // namespace quimbel
