// The one thing the GUI thread and the sound thread share: which clip is current and
// when it was started. Put never waits for the sound thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>

namespace quimbel {

class ClipSlot {
 public:
  struct Start {
    std::span<const std::uint8_t> samples;  // S16LE mono at the clip rate
    std::chrono::steady_clock::time_point at;
    std::uint64_t serial = 0;  // 1 for the first start, then counting up
  };

  void Put(std::span<const std::uint8_t> samples, std::chrono::steady_clock::time_point at);

  // The start put last, if it came after the one with serial `seen`.
  std::optional<Start> NewerThan(std::uint64_t seen) const;

 private:
  mutable std::mutex mutex_;
  Start current_;
};

}  // namespace quimbel
