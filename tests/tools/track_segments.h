// Describes a rendered track as consecutive pieces, each either silence or the start
// of one clip, and checks a track against that description sample by sample.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sounds/clip_set.h"
#include "sounds/wav_format.h"

namespace quimbel::testing {

struct Segment {
  int from_ms;
  int to_ms;
  std::string clip;  // empty: silence; otherwise the clip from its first sample on
};

inline void ExpectTrack(const std::vector<std::int16_t>& track,
                        const std::vector<Segment>& segments) {
  const int end_ms = segments.empty() ? 0 : segments.back().to_ms;
  ASSERT_EQ(track.size(), static_cast<std::size_t>(end_ms * kSamplesPerMs));
  int expected_from = 0;
  for (const Segment& segment : segments) {
    ASSERT_EQ(segment.from_ms, expected_from) << "segments must follow each other";
    expected_from = segment.to_ms;
    std::vector<std::int16_t> clip;
    if (!segment.clip.empty()) {
      clip = WavSamples(FindClip(segment.clip));
      ASSERT_FALSE(clip.empty()) << segment.clip;
    }
    const int from = segment.from_ms * kSamplesPerMs;
    const int to = segment.to_ms * kSamplesPerMs;
    for (int k = from; k < to; ++k) {
      const std::size_t in_clip = static_cast<std::size_t>(k - from);
      const std::int16_t expected = clip.empty() ? 0 : clip.at(in_clip);
      if (track[static_cast<std::size_t>(k)] != expected) {
        ADD_FAILURE() << "sample " << k << " (" << k / kSamplesPerMs << " ms) is "
                      << track[static_cast<std::size_t>(k)] << ", expected " << expected
                      << (clip.empty() ? " (silence)" : " from " + segment.clip);
        return;
      }
    }
  }
}

}  // namespace quimbel::testing
