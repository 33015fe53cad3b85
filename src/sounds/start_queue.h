// What the GUI thread hands the sound thread, in order: single starts and plans. Put
// never waits for the sound thread beyond a short lock.
#pragma once

#include <cstdint>
#include <mutex>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "sequencer/clip_player.h"

namespace quimbel {

struct QueuedStart {
  std::span<const std::uint8_t> samples;  // S16LE mono at the clip rate
  SteadyClock::time_point moment;
};

struct QueuedPlan {
  SteadyClock::time_point from;
  SteadyClock::time_point until;
  std::vector<QueuedStart> starts;
};

class StartQueue {
 public:
  using Item = std::variant<QueuedStart, QueuedPlan>;

  void Put(Item item) {
    const std::lock_guard lock(mutex_);
    items_.push_back(std::move(item));
  }

  std::vector<Item> TakeAll() {
    const std::lock_guard lock(mutex_);
    return std::exchange(items_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<Item> items_;
};

// Drops what a later plan makes moot: a plan replaces everything after its moment, so
// only the last plan, the start just before it and what came after it are kept.
void KeepLatest(std::vector<StartQueue::Item>& items);

}  // namespace quimbel
