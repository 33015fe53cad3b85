#include "sounds/clip_timeline.h"

#include <algorithm>
#include <cstring>

#include "sounds/wav_format.h"

namespace quimbel {

void ClipTimeline::Place(std::span<const std::uint8_t> samples, std::int64_t first) {
  samples_ = samples;
  first_ = first;
}

void ClipTimeline::Render(std::int64_t from, std::span<std::uint8_t> out) const {
  std::ranges::fill(out, std::uint8_t{0});
  const std::int64_t count = static_cast<std::int64_t>(out.size()) / kBytesPerSample;
  const std::int64_t begin = std::max(from, first_);
  const std::int64_t end = std::min(from + count, End());
  if (begin >= end) return;
  std::memcpy(out.data() + (begin - from) * kBytesPerSample,
              samples_.data() + (begin - first_) * kBytesPerSample,
              static_cast<std::size_t>((end - begin) * kBytesPerSample));
}

std::int64_t ClipTimeline::End() const {
  return first_ + static_cast<std::int64_t>(samples_.size()) / kBytesPerSample;
}

}  // namespace quimbel
