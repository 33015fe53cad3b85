// The current clip laid onto the playback stream's sample positions, silence before
// and after it, so any stretch of the stream can be rendered, or rendered again when a
// new clip cuts into what was already written.
#pragma once

#include <cstdint>
#include <span>

namespace quimbel {

class ClipTimeline {
 public:
  // The clip's first sample goes to stream position `first`.
  void Place(std::span<const std::uint8_t> samples, std::int64_t first);

  // Fills `out` (S16LE, whole samples) with the stream from position `from` on.
  void Render(std::int64_t from, std::span<std::uint8_t> out) const;

  // The position just after the clip's last sample.
  std::int64_t End() const;

 private:
  std::span<const std::uint8_t> samples_;
  std::int64_t first_ = 0;
};

}  // namespace quimbel
