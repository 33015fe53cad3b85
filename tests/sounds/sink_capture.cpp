#include "sink_capture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>

namespace quimbel {

namespace {

constexpr int kWindow = kSinkRate / 1000;  // 1 ms
constexpr int kLoudPeak = 1000;
constexpr int kGapWindows = 2;
constexpr std::array<int, 4> kLowGroup{697, 770, 852, 941};
constexpr std::array<int, 4> kHighGroup{1209, 1336, 1477, 1633};

double Power(std::span<const std::int16_t> samples, int hz) {
  const double w = 2 * std::numbers::pi * hz / kSinkRate;
  double re = 0;
  double im = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    re += samples[i] * std::cos(w * static_cast<double>(i));
    im += samples[i] * std::sin(w * static_cast<double>(i));
  }
  return re * re + im * im;
}

// The strongest frequency of the group, and whether it is ten times any other.
std::pair<int, bool> Strongest(std::span<const std::int16_t> samples,
                               const std::array<int, 4>& group) {
  std::array<double, 4> power{};
  for (std::size_t i = 0; i < group.size(); ++i) power[i] = Power(samples, group[i]);
  const auto best = std::ranges::max_element(power);
  const bool clean =
      std::ranges::all_of(power, [&](const double& p) { return &p == &*best || p * 10 < *best; });
  return {group[static_cast<std::size_t>(best - power.begin())], clean};
}

HeardTone Describe(std::span<const std::int16_t> samples, std::size_t begin, std::size_t end) {
  const auto tone = samples.subspan(begin, end - begin);
  const auto [low, low_clean] = Strongest(tone, kLowGroup);
  const auto [high, high_clean] = Strongest(tone, kHighGroup);
  return {begin * 1000.0 / kSinkRate, (end - begin) * 1000.0 / kSinkRate, low, high,
          low_clean && high_clean};
}

}  // namespace

SinkCapture::SinkCapture() {
  if (const char* path = std::getenv("QUIMBEL_SINK_CAPTURE")) path_ = path;
}

std::size_t SinkCapture::Mark() const {
  std::ifstream in(path_, std::ios::binary | std::ios::ate);
  return in ? static_cast<std::size_t>(in.tellg()) / 2 : 0;
}

std::vector<std::int16_t> SinkCapture::Since(std::size_t mark) const {
  std::ifstream in(path_, std::ios::binary | std::ios::ate);
  if (!in) return {};
  const std::size_t total = static_cast<std::size_t>(in.tellg()) / 2;
  if (total <= mark) return {};
  std::vector<std::int16_t> samples(total - mark);
  in.seekg(static_cast<std::streamoff>(mark * 2));
  in.read(reinterpret_cast<char*>(samples.data()),
          static_cast<std::streamsize>(samples.size() * 2));
  return samples;
}

std::vector<HeardTone> FindTones(std::span<const std::int16_t> samples) {
  std::vector<HeardTone> tones;
  std::size_t begin = 0;
  std::size_t end = 0;
  bool sounding = false;
  for (std::size_t at = 0; at + kWindow <= samples.size(); at += kWindow) {
    const auto window = samples.subspan(at, kWindow);
    const bool loud =
        std::ranges::any_of(window, [](std::int16_t s) { return std::abs(s) > kLoudPeak; });
    if (loud) {
      if (!sounding) begin = at;
      sounding = true;
      end = at + kWindow;
    } else if (sounding && at >= end + kGapWindows * kWindow - kWindow) {
      tones.push_back(Describe(samples, begin, end));
      sounding = false;
    }
  }
  if (sounding) tones.push_back(Describe(samples, begin, end));
  return tones;
}

bool SilentFrom(std::span<const std::int16_t> samples, double from_ms) {
  const auto from = static_cast<std::size_t>(from_ms * kSinkRate / 1000);
  if (from >= samples.size()) return true;
  return std::ranges::all_of(samples.subspan(from), [](std::int16_t s) { return s == 0; });
}

}  // namespace quimbel
