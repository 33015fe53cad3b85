#include "sounds/pulse_clip_player.h"

#include "sounds/clip_set.h"
#include "sounds/pulse_service_private.h"
#include "sounds/wav_format.h"

namespace quimbel {

PulseClipPlayer::PulseClipPlayer() : service_(std::make_unique<Service>()) {}

PulseClipPlayer::~PulseClipPlayer() = default;

namespace {

std::span<const std::uint8_t> SamplesOf(std::string_view clip_name) {
  const std::span<const std::uint8_t> image = FindClip(clip_name);
  return image.empty() ? image : image.subspan(kWavHeaderBytes);
}

}  // namespace

void PulseClipPlayer::Play(std::string_view clip_name, SteadyClock::time_point moment) {
  const std::span<const std::uint8_t> samples = SamplesOf(clip_name);
  if (!samples.empty()) service_->Start(samples, moment);
}

void PulseClipPlayer::Plan(SteadyClock::time_point from, SteadyClock::time_point until,
                           std::span<const PlannedStart> starts) {
  std::vector<QueuedStart> queued;
  queued.reserve(starts.size());
  for (const PlannedStart& start : starts) {
    const std::span<const std::uint8_t> samples = SamplesOf(start.clip_name);
    if (!samples.empty()) queued.push_back({samples, start.moment});
  }
  service_->Plan(from, until, std::move(queued));
}

}  // namespace quimbel
