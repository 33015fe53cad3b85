// A key string rendered whole into memory, for tests of renderings short enough to hold.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "collected_track.h"
#include "tools/sequence_renderer.h"

namespace quimbel::testing {

inline std::vector<std::int16_t> Rendered(std::u32string_view keys, ToneSet tone, int passes) {
  CollectedTrack track;
  EXPECT_TRUE(RenderSequence(keys, tone, passes, track));
  return track.samples;
}

}  // namespace quimbel::testing
