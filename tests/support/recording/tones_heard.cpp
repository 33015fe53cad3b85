#include "tones_heard.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numbers>
#include <optional>

#include "sounds/clip_generator.h"
#include "sounds/clip_set.h"

namespace quimbel {

namespace {

constexpr int kWindow = kRecordingRate / 1000;  // 1 ms
constexpr int kLoudPeak = 300;
constexpr int kQuietWindows = 2;
// The stretch of a tone's beginning compared with the clips: a little of the silence
// before it, so that a match too late scores lower, and the ramp with some full tone.
constexpr int kBefore = kWindow;
constexpr int kCompared = 10 * kWindow;
// A tone's beginning lies within the window found loud first or the one before it, or
// just after it: the sink's resampler rings ahead of a tone's first sample, and that
// ringing can make the window before the tone loud.
constexpr int kSearchBefore = 2 * kWindow;
constexpr int kSearchAfter = 2 * kWindow;
constexpr int kInterpolationTaps = 16;
constexpr std::array<int, 4> kLowGroup{697, 770, 852, 941};
constexpr std::array<int, 4> kHighGroup{1209, 1336, 1477, 1633};

double Power(std::span<const std::int16_t> samples, int hz) {
  const double w = 2 * std::numbers::pi * hz / kRecordingRate;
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

const KeyRow* RowOf(int low_hz, int high_hz) {
  const auto row = std::ranges::find_if(
      KeyTable, [&](const KeyRow& r) { return r.low_hz == low_hz && r.high_hz == high_hz; });
  return row == KeyTable.end() ? nullptr : &*row;
}

double Sinc(double x) {
  if (x == 0) return 1;
  return std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
}

// The beginning of a clip as the sink would play it at the recording rate: its samples
// interpolated band-limited, as a resampler does. Index 0 is the first tone sample.
std::vector<double> Beginning(const KeyRow& row, ToneSet set) {
  const std::vector<std::int16_t> clip = WavSamples(FindClip(ClipName(row, set)));
  std::vector<double> out;
  for (int i = -kBefore; i < kCompared; ++i) {
    const double at = kSilenceSamples + static_cast<double>(i) / kUpsampling;
    const int centre = static_cast<int>(std::floor(at));
    double value = 0;
    for (int k = centre - kInterpolationTaps + 1; k <= centre + kInterpolationTaps; ++k) {
      if (k < 0 || k >= static_cast<int>(clip.size())) continue;
      const double x = at - k;
      const double window = 0.5 + 0.5 * std::cos(std::numbers::pi * x / kInterpolationTaps);
      value += clip[static_cast<std::size_t>(k)] * Sinc(x) * window;
    }
    out.push_back(value);
  }
  return out;
}

struct Match {
  std::int64_t first;
  double score;  // normalised correlation, 1 for a perfect match
};

// Where `beginning` fits the recording best, its first tone sample within [from, to].
Match BestFit(std::span<const std::int16_t> samples, const std::vector<double>& beginning,
              std::int64_t from, std::int64_t to) {
  double norm = 0;
  for (const double v : beginning) norm += v * v;
  norm = std::sqrt(norm);
  Match best{from, -2};
  for (std::int64_t first = from; first <= to; ++first) {
    double dot = 0;
    double energy = 0;
    for (std::size_t i = 0; i < beginning.size(); ++i) {
      const std::int64_t at = first - kBefore + static_cast<std::int64_t>(i);
      if (at < 0 || at >= static_cast<std::int64_t>(samples.size())) continue;
      const double s = samples[static_cast<std::size_t>(at)];
      dot += s * beginning[i];
      energy += s * s;
    }
    const double score = energy > 0 && norm > 0 ? dot / (std::sqrt(energy) * norm) : -1;
    if (score > best.score) best = {first, score};
  }
  return best;
}

HeardTone Describe(std::span<const std::int16_t> samples, std::int64_t begin, std::int64_t end) {
  const auto tone =
      samples.subspan(static_cast<std::size_t>(begin),
                      static_cast<std::size_t>(std::min<std::int64_t>(end - begin, 40 * kWindow)));
  const auto [low, low_clean] = Strongest(tone, kLowGroup);
  const auto [high, high_clean] = Strongest(tone, kHighGroup);
  HeardTone heard{begin, end, low, high, low_clean && high_clean, 0, ToneSet::Long};
  const KeyRow* row = RowOf(low, high);
  if (row == nullptr) return heard;
  heard.key = row->key;
  std::optional<Match> best;
  for (const ToneSet set : {ToneSet::Long, ToneSet::Short}) {
    const Match match =
        BestFit(samples, Beginning(*row, set), begin - kSearchBefore, begin + kSearchAfter);
    if (!best || match.score > best->score) {
      best = match;
      heard.set = set;
    }
  }
  heard.first = best->first;
  return heard;
}

bool Loud(std::span<const std::int16_t> window) {
  return std::ranges::any_of(window, [](std::int16_t s) { return std::abs(s) > kLoudPeak; });
}

}  // namespace

std::vector<std::int16_t> ReadRecording(const char* path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  std::vector<std::int16_t> samples(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                           (static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8));
  }
  return samples;
}

std::vector<HeardTone> FindTones(std::span<const std::int16_t> samples) {
  std::vector<HeardTone> tones;
  std::int64_t begin = 0;
  std::int64_t end = 0;
  bool sounding = false;
  int quiet = 0;  // a recording that starts in a tone has no beginning to find
  const auto count = static_cast<std::int64_t>(samples.size());
  for (std::int64_t at = 0; at + kWindow <= count; at += kWindow) {
    if (Loud(samples.subspan(static_cast<std::size_t>(at), kWindow))) {
      if (!sounding && quiet >= kQuietWindows) {
        begin = at;
        sounding = true;
      }
      end = at + kWindow;
      quiet = 0;
    } else if (++quiet == kQuietWindows && sounding) {
      tones.push_back(Describe(samples, begin, end));
      sounding = false;
    }
  }
  if (sounding) tones.push_back(Describe(samples, begin, end));
  return tones;
}

std::int64_t ClipStart(const HeardTone& tone) {
  return tone.first - std::int64_t{kSilenceSamples} * kUpsampling;
}

bool SilentFrom(std::span<const std::int16_t> samples, double from_ms) {
  const auto from = static_cast<std::size_t>(from_ms * kRecordingRate / 1000);
  if (from >= samples.size()) return true;
  return std::ranges::all_of(samples.subspan(from), [](std::int16_t s) { return s == 0; });
}

double StepMs(ToneSet set) { return 2.0 * ToneSamples(set) / kSamplesPerMs; }

double RepeatMs(ToneSet set) {
  return 500.0 + static_cast<double>(ToneSamples(set)) / kSamplesPerMs;
}

double Millis(std::int64_t samples) {
  return static_cast<double>(samples) * 1000.0 / kRecordingRate;
}

}  // namespace quimbel
