#include "tools/mixing_clip_player.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "sounds/clip_set.h"

namespace quimbel {

void MixingClipPlayer::Play(std::string_view clip_name, SteadyClock::time_point moment) {
  const auto image = FindClip(clip_name);
  if (image.size() < kWavHeaderBytes) return;
  // Starts only move forward: what lies before this one is final, and what the clip
  // sounding had left past it is cut off.
  const std::int64_t start = StartSample(moment);
  WriteUpTo(start);
  timeline_.ForgetBefore(start);
  const auto micros =
      std::chrono::duration_cast<std::chrono::microseconds>(moment.time_since_epoch()).count();
  timeline_.Place({image.subspan(kWavHeaderBytes), start, micros});
}

void MixingClipPlayer::WriteUpTo(std::int64_t end) {
  if (sink_ == nullptr) {
    written_ = std::max(written_, end);
    return;
  }
  std::array<std::uint8_t, 4096> piece{};
  while (written_ < end && !failed_) {
    const std::int64_t samples =
        std::min<std::int64_t>(std::ssize(piece) / kBytesPerSample, end - written_);
    const auto out = std::span(piece).first(static_cast<std::size_t>(samples * kBytesPerSample));
    timeline_.Render(written_, out);
    if (!sink_->Write(out)) failed_ = true;
    written_ += samples;
  }
}

}  // namespace quimbel
