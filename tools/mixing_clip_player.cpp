#include "tools/mixing_clip_player.h"

#include <algorithm>
#include <array>

#include "sounds/clip_set.h"

namespace quimbel {

namespace {

constexpr std::array<std::uint8_t, 4096> kSilence{};

}  // namespace

void MixingClipPlayer::Play(std::string_view clip_name, SteadyClock::time_point moment) {
  const auto image = FindClip(clip_name);
  if (image.size() < kWavHeaderBytes) return;
  // Starts only move forward: what lies before this one is final, and what the clip
  // sounding had left past it is cut off.
  const std::int64_t start = StartSample(moment);
  WriteUpTo(start);
  clip_ = image.subspan(kWavHeaderBytes);
  clip_start_ = start;
}

void MixingClipPlayer::WriteUpTo(std::int64_t end) {
  while (written_ < end && !failed_) {
    const std::int64_t in_clip = written_ - clip_start_;
    std::span<const std::uint8_t> piece;
    if (in_clip < std::ssize(clip_) / 2) {
      piece = clip_.subspan(static_cast<std::size_t>(in_clip * 2));
    } else {
      piece = kSilence;
    }
    const std::int64_t samples = std::min<std::int64_t>(std::ssize(piece) / 2, end - written_);
    if (sink_ && !sink_->Write(piece.first(static_cast<std::size_t>(samples * 2)))) {
      failed_ = true;
    }
    written_ += samples;
  }
}

}  // namespace quimbel
