// The one thing the GUI thread and the sound thread share: which clip is current and
// the moment it is due from. Put never waits for the sound thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>

#include "sequencer/clip_player.h"

namespace quimbel {

class ClipSlot {
 public:
  struct Start {
    std::span<const std::uint8_t> samples;  // S16LE mono at the clip rate
    SteadyClock::time_point moment;
    std::uint64_t serial = 0;  // 1 for the first start, then counting up
  };

  void Put(std::span<const std::uint8_t> samples, SteadyClock::time_point moment);

  // The start put last, if it came after the one with serial `seen`.
  std::optional<Start> NewerThan(std::uint64_t seen) const;

 private:
  mutable std::mutex mutex_;
  Start current_;
};

}  // namespace quimbel
