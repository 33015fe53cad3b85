// A recording of the sink set beside a rendering, sample for sample: the recording at
// 48 kHz taken back to the clips' 8 kHz by keeping every sixth sample, in the phase
// that lines the two up. A resampler that interpolates band-limited passes the clips'
// own samples through, so a key placed one clip sample off, cut short, or in the other
// tone set shows as a difference as loud as the tone itself.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quimbel {

// The recorded sample where track sample 0 would sound: from `first_heard`, the
// recorded sample of the first tone sample of the track's first clip, refined to the
// phase where the track's first 200 ms of sound match the recording best.
std::int64_t AlignTrack(std::span<const std::int16_t> recording,
                        std::span<const std::int16_t> track, std::int64_t first_heard);

// Recorded samples offset, offset + 6, ... : `count` of them, 0 outside the recording.
std::vector<std::int16_t> EverySixth(std::span<const std::int16_t> recording, std::int64_t offset,
                                     std::int64_t count);

// Where the sound server took a click's clip, which sounds as soon as the service can
// place it: the sink may already have played a little more of what it replaced. The
// sample in the clip's leading silence, from `start` on, up to which `heard` holds best
// what `without` (the session without the click's sound) held, and silence after it.
std::int64_t TakenAt(std::span<const std::int16_t> heard, std::span<const std::int16_t> without,
                     std::int64_t start);

struct Difference {
  double worst_rms = 0;       // the RMS difference of the worst 1 ms, in sample units
  std::int64_t worst_at = 0;  // where that millisecond begins, in track samples
  double track_rms = 0;       // the RMS of the track where it sounds
  double whole_db = 0;        // the track's energy over the whole difference's, in dB
};

// `heard` against `track`, both at 8 kHz and of the same length, in 1 ms blocks.
Difference Compare(std::span<const std::int16_t> heard, std::span<const std::int16_t> track);

// The most a millisecond may differ, RMS, as a part of the tones' RMS level. The
// resampler rings around a clip cut off mid-tone (up to a tenth); a key one clip
// sample off differs by half or more, a tone cut short or missing by all of it.
inline constexpr double kMostDifference = 0.25;

inline bool SoundsTheSame(const Difference& difference) {
  return difference.worst_rms <= kMostDifference * difference.track_rms;
}

}  // namespace quimbel
