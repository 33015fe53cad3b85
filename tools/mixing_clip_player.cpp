#include "tools/mixing_clip_player.h"

#include "sounds/clip_set.h"
#include "sounds/wav_format.h"

namespace quimbel {

void MixingClipPlayer::Play(std::string_view clip_name, SteadyClock::time_point /*moment*/) {
  const auto image = FindClip(clip_name);
  if (image.empty()) return;
  const std::vector<std::int16_t> samples = WavSamples(image);
  // Dropping what lies past the start cuts off the clip sounding; growing the track
  // to the start leaves silence after a clip that had ended.
  track_.resize(static_cast<std::size_t>(now_() * kSamplesPerMs));
  track_.insert(track_.end(), samples.begin(), samples.end());
}

}  // namespace quimbel
