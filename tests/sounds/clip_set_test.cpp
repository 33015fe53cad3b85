/*
 * Checks runs of consecutive samples in stored clips against literal expected values. Each case
 * names a clip and a first index; FindClip looks the clip up and SampleAt reads it one sample at a
 * time.
 */
#include "sounds/clip_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "clip_image_bytes.h"
#include "sounds/clip_generator.h"

namespace quimbel {
namespace {

struct SampleCase {
  const char* clip;
  int first_k;
  std::vector<int> samples;
};

class ExampleSamples : public ::testing::TestWithParam<SampleCase> {};

TEST_P(ExampleSamples, MatchTheGenerationRule) {
  const SampleCase& c = GetParam();
  const auto image = FindClip(c.clip);
  ASSERT_FALSE(image.empty());
  // Entry i belongs to sample first_k + i: for S1 from 400, entry 3 is sample 403, expected to be
  // 146.
  for (std::size_t i = 0; i < c.samples.size(); ++i) {
    EXPECT_EQ(SampleAt(image, c.first_k + static_cast<int>(i)), c.samples[i])
        << c.clip << " sample " << c.first_k + static_cast<int>(i);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Clips, ExampleSamples,
    ::testing::Values(SampleCase{"S1", 400, {-256, -1002, -1305, 146, 3282, 5948}},
                      SampleCase{"KS1", 400, {-512, -2003, -2609, 293, 6564, 11896}},
                      SampleCase{"S1", 431, {7129, 3493}}, SampleCase{"KS1", 431, {7129, 3493}},
                      SampleCase{"S1", 1197, {561, 1023, 604, 0}},
                      SampleCase{"KS1", 797, {2195, -1493, -1688, 0}}),
    [](const auto& info) {
      // Clips recur, so the first index keeps names unique, as in S1From400 and S1From431.
      return std::string(info.param.clip) + "From" + std::to_string(info.param.first_k);
    });

}  // namespace
}  // namespace quimbel
