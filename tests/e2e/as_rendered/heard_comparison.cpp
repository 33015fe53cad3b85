/*
 * Scores a recording against a rendered track by sums of squared sample differences. The offset
 * that AlignTrack returns is the one EverySixth takes to cut out the samples that stand beside the
 * track, and Compare then walks the two in blocks. TakenAt works apart from these, on two
 * sequences already at the clips' rate. Nothing is kept between calls.
 */
#include "heard_comparison.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "sounds/clip_generator.h"

namespace quimbel {

namespace {

constexpr int kRatio = 6;      // recorded samples per clip sample
constexpr int kBlock = 8;      // 1 ms of clip samples
constexpr int kFitted = 1600;  // 200 ms
constexpr int kPhaseSearch = 9;

// The length comes from `track` alone, so `heard` must hold at least as many samples.
double SquaredDifference(std::span<const std::int16_t> heard, std::span<const std::int16_t> track) {
  double sum = 0;
  for (std::size_t i = 0; i < track.size(); ++i) {
    const double d = static_cast<double>(heard[i]) - track[i];
    sum += d * d;
  }
  return sum;
}

double Squared(double value) { return value * value; }
std::size_t Index(std::int64_t at) { return static_cast<std::size_t>(at); }

}  // namespace

std::vector<std::int16_t> EverySixth(std::span<const std::int16_t> recording, std::int64_t offset,
                                     std::int64_t count) {
  // A negative count gives an empty result instead of a huge size. The zeros set here are what
  // positions outside the recording keep.
  std::vector<std::int16_t> out(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)));
  for (std::int64_t i = 0; i < count; ++i) {
    const std::int64_t at = offset + kRatio * i;
    if (at >= 0 && at < std::ssize(recording)) out[static_cast<std::size_t>(i)] = recording[at];
  }
  return out;
}

std::int64_t AlignTrack(std::span<const std::int16_t> recording,
                        std::span<const std::int16_t> track, std::int64_t first_heard) {
  // Leading silence is skipped because it would match any quiet stretch of the recording. With 40
  // zeros in front and `first_heard` at 1000, track sample 0 falls at 1000 - 6 * 40 = 760.
  const auto sounding = std::ranges::find_if(track, [](std::int16_t s) { return s != 0; });
  const std::int64_t first = sounding - track.begin();
  const auto fitted = track.subspan(static_cast<std::size_t>(first),
                                    std::min<std::size_t>(kFitted, track.size() - first));
  std::int64_t best = first_heard - kRatio * first;
  double least = std::numeric_limits<double>::infinity();
  for (std::int64_t offset = best - kPhaseSearch; offset <= best + kPhaseSearch; ++offset) {
    const std::vector<std::int16_t> heard =
        EverySixth(recording, offset + kRatio * first, std::ssize(fitted));
    const double difference = SquaredDifference(heard, fitted);
    if (difference < least) least = difference, best = offset;
  }
  return best;
}

// Tries each split point: the cost is the squared distance from `without` before it plus the
// energy of `heard` after it. Both sums are updated in step, so one pass is enough. With `heard` 5
// 5 0 0, `without` 5 5 5 5 and start 0, the costs are 50, 25, 0, 25, 50, and the result is 2. On a
// tie the earliest split wins, and an empty range returns `start`.
std::int64_t TakenAt(std::span<const std::int16_t> heard, std::span<const std::int16_t> without,
                     std::int64_t start) {
  const std::int64_t end =
      std::min<std::int64_t>({start + kSilenceSamples, std::ssize(heard), std::ssize(without)});
  double before = 0;
  double after = 0;
  for (std::int64_t at = start; at < end; ++at) after += Squared(heard[Index(at)]);
  std::int64_t best = start;
  double least = after;
  for (std::int64_t at = start; at < end; ++at) {
    before += Squared(heard[Index(at)] - without[Index(at)]);
    after -= Squared(heard[Index(at)]);
    if (before + after < least) least = before + after, best = at + 1;
  }
  return best;
}

Difference Compare(std::span<const std::int16_t> heard, std::span<const std::int16_t> track) {
  Difference result;
  double track_energy = 0;
  double difference_energy = 0;
  std::int64_t sounding = 0;
  for (std::size_t at = 0; at < track.size(); at += kBlock) {
    // The last block may be shorter than 8 samples, so its mean is taken over its real length.
    const std::size_t n = std::min<std::size_t>(kBlock, track.size() - at);
    const double difference = SquaredDifference(heard.subspan(at, n), track.subspan(at, n));
    difference_energy += difference;
    const double rms = std::sqrt(difference / static_cast<double>(n));
    if (rms > result.worst_rms) {
      result.worst_rms = rms;
      result.worst_at = static_cast<std::int64_t>(at);
    }
    for (std::size_t i = at; i < at + n; ++i) {
      // Silent samples are left out of the count, so pauses between tones do not lower the level
      // that the worst block is measured against.
      if (track[i] != 0) {
        track_energy += static_cast<double>(track[i]) * track[i];
        ++sounding;
      }
    }
  }
  result.track_rms = sounding > 0 ? std::sqrt(track_energy / static_cast<double>(sounding)) : 0;
  // Without any difference the ratio would divide by zero, so it is given as infinity.
  result.whole_db = difference_energy > 0 ? 10 * std::log10(track_energy / difference_energy)
                                          : std::numeric_limits<double>::infinity();
  return result;
}

}  // namespace quimbel
