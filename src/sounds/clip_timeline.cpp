#include "sounds/clip_timeline.h"

#include <algorithm>
#include <cstring>

#include "sounds/wav_format.h"

namespace quimbel {

namespace {

std::int64_t LengthOf(ClipTimeline::Samples samples) {
  return static_cast<std::int64_t>(samples.size()) / kBytesPerSample;
}

}  // namespace

std::int64_t ClipTimeline::Place(Clip clip) {
  const auto at = std::ranges::lower_bound(clips_, clip.first, {}, &Clip::first);
  if (at != clips_.end() && at->first == clip.first) {
    if (*at == clip) return kUnchanged;
    *at = clip;
  } else {
    clips_.insert(at, clip);
  }
  return clip.first;
}

template <typename Replaced>
std::int64_t ClipTimeline::ReplaceIf(Replaced replaced, std::vector<Clip> clips) {
  std::int64_t changed = kUnchanged;
  for (const Clip& old : clips_) {
    if (replaced(old) && std::ranges::find(clips, old) == clips.end()) {
      changed = std::min(changed, old.first);
    }
  }
  for (const Clip& clip : clips) {
    if (std::ranges::find(clips_, clip) == clips_.end()) changed = std::min(changed, clip.first);
  }
  std::erase_if(clips_, replaced);
  for (const Clip& clip : clips) Place(clip);
  return changed;
}

std::int64_t ClipTimeline::Replace(const Clip& old, Clip clip) {
  const Clip replaced = old;  // `old` may be one of ours
  return ReplaceIf([&replaced](const Clip& each) { return each == replaced; }, {clip});
}

std::int64_t ClipTimeline::ReplaceAfter(std::int64_t after, std::vector<Clip> clips) {
  return ReplaceIf([after](const Clip& clip) { return clip.moment > after; }, std::move(clips));
}

std::int64_t ClipTimeline::ReplaceFrom(std::int64_t position, std::vector<Clip> clips) {
  return ReplaceIf([position](const Clip& clip) { return clip.first >= position; },
                   std::move(clips));
}

const ClipTimeline::Clip* ClipTimeline::Find(Samples samples, std::int64_t moment,
                                             std::int64_t tolerance) const {
  const auto same = std::ranges::find_if(clips_, [&](const Clip& clip) {
    return clip.samples.data() == samples.data() && clip.samples.size() == samples.size() &&
           clip.moment >= moment - tolerance && clip.moment <= moment + tolerance;
  });
  return same == clips_.end() ? nullptr : &*same;
}

std::int64_t ClipTimeline::StopOf(std::size_t i) const {
  const std::int64_t end = clips_[i].first + LengthOf(clips_[i].samples);
  return i + 1 < clips_.size() ? std::min(end, clips_[i + 1].first) : end;
}

void ClipTimeline::Render(std::int64_t from, std::span<std::uint8_t> out) const {
  std::ranges::fill(out, std::uint8_t{0});
  const std::int64_t to = from + static_cast<std::int64_t>(out.size()) / kBytesPerSample;
  for (std::size_t i = 0; i < clips_.size() && clips_[i].first < to; ++i) {
    const std::int64_t begin = std::max(from, clips_[i].first);
    const std::int64_t end = std::min(to, StopOf(i));
    if (begin >= end) continue;
    std::memcpy(out.data() + (begin - from) * kBytesPerSample,
                clips_[i].samples.data() + (begin - clips_[i].first) * kBytesPerSample,
                static_cast<std::size_t>((end - begin) * kBytesPerSample));
  }
}

std::int64_t ClipTimeline::End() const { return clips_.empty() ? 0 : StopOf(clips_.size() - 1); }

void ClipTimeline::ForgetBefore(std::int64_t position) {
  std::size_t over = 0;
  while (over < clips_.size() && StopOf(over) <= position) ++over;
  clips_.erase(clips_.begin(), clips_.begin() + static_cast<std::ptrdiff_t>(over));
}

}  // namespace quimbel
