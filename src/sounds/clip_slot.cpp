#include "sounds/clip_slot.h"

namespace quimbel {

void ClipSlot::Put(std::span<const std::uint8_t> samples, SteadyClock::time_point moment) {
  const std::lock_guard lock(mutex_);
  current_ = {samples, moment, current_.serial + 1};
}

std::optional<ClipSlot::Start> ClipSlot::NewerThan(std::uint64_t seen) const {
  const std::lock_guard lock(mutex_);
  if (current_.serial == seen) return std::nullopt;
  return current_;
}

}  // namespace quimbel
