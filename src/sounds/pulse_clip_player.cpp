#include "sounds/pulse_clip_player.h"

#include "sounds/clip_set.h"
#include "sounds/pulse_service_private.h"
#include "sounds/wav_format.h"

namespace quimbel {

PulseClipPlayer::PulseClipPlayer() : service_(std::make_unique<Service>()) {}

PulseClipPlayer::~PulseClipPlayer() = default;

void PulseClipPlayer::Play(std::string_view clip_name, SteadyClock::time_point moment) {
  const std::span<const std::uint8_t> image = FindClip(clip_name);
  if (image.empty()) return;
  service_->Start(image.subspan(kWavHeaderBytes), moment);
}

}  // namespace quimbel
