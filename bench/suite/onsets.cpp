#include "onsets.h"

#include <cstdlib>

namespace quimbel {

namespace {

constexpr std::size_t kWindow = kRecordingRate / 1000;
constexpr double kLoudRms = 300;  // the clips' tones peak near 6000
constexpr int kSampleLevel = 150;
constexpr int kQuietWindows = 20;

bool Loud(std::span<const std::int16_t> window) {
  double energy = 0;
  for (const std::int16_t s : window) energy += static_cast<double>(s) * s;
  return energy / static_cast<double>(window.size()) > kLoudRms * kLoudRms;
}

}  // namespace

std::vector<std::size_t> FindOnsets(std::span<const std::int16_t> samples) {
  std::vector<std::size_t> onsets;
  int quiet = 0;  // a recording that starts loud has no onset at its start
  for (std::size_t start = 0; start + kWindow <= samples.size(); start += kWindow) {
    if (!Loud(samples.subspan(start, kWindow))) {
      ++quiet;
      continue;
    }
    if (quiet >= kQuietWindows) {
      // The rise may begin at the end of the quiet window before this one.
      std::size_t onset = start - kWindow;
      while (std::abs(samples[onset]) <= kSampleLevel) ++onset;
      onsets.push_back(onset);
    }
    quiet = 0;
  }
  return onsets;
}

}  // namespace quimbel
