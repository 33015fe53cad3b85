// Compiled without fast-math and without floating-point contraction (see CMakeLists):
// the clips depend on every single-precision rounding below.
#include "sounds/clip_generator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "sounds/floor_div.h"

// Single-precision steps must round to single precision (x87 would keep them wider).
#if FLT_EVAL_METHOD != 0
#error "the clip generator needs FLT_EVAL_METHOD 0, e.g. -mfpmath=sse on 32-bit x86"
#endif

namespace quimbel {

int ToneSamples(ToneSet set) { return set == ToneSet::Long ? 800 : 400; }
int RampSamples(ToneSet set) { return set == ToneSet::Long ? 32 : 16; }

std::vector<std::uint8_t> GenerateClip(int low_hz, int high_hz, ToneSet set) {
  const int n = ToneSamples(set);
  const int r = RampSamples(set);
  const int total = kSilenceSamples + n + kSilenceSamples;

  std::vector<std::int16_t> samples(static_cast<std::size_t>(total), 0);
  const float step = 1.0f / static_cast<float>(kClipSampleRate);
  const double pi = static_cast<double>(3.14159265358979323846f);
  float t = 0.0f;
  for (int k = 0; k < total; ++k) {
    const int j = k - kSilenceSamples;
    if (j >= 0 && j < n) {
      const double level =
          std::min({1.0, static_cast<double>(j + 1) / r, static_cast<double>(n - j) / r});
      const double time = static_cast<double>(t);
      const float u = static_cast<float>(std::sin(2.0 * pi * low_hz * time) +
                                         std::sin(2.0 * pi * high_hz * time));
      const auto w = static_cast<std::int32_t>(std::lround(50000.0 * level * u));
      samples[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(FloorDiv(w * 16384, 50000));
    }
    t += step;
  }
  return EncodeWav(samples);
}

}  // namespace quimbel
