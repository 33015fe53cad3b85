// G.711 against the standard's own construction of its tables, sample by sample.
#include "tools/testset/g711.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace quimbel::testset {
namespace {

// The decision values of the positive half, in the standard's units (mu-law: 14-bit
// magnitudes, A-law: 12-bit), from its segment table: 8 segments of 16 intervals, each
// segment's interval twice the last one's.
std::vector<int> DecisionValues(Codec codec) {
  std::vector<int> values;
  for (int segment = 0; segment < 8; ++segment) {
    const int step = codec == Codec::Ulaw ? 2 << segment : 2 << std::max(0, segment - 1);
    const int start = codec == Codec::Ulaw ? (32 << segment) - 33
                      : segment == 0       ? 0
                                           : 16 << segment;
    for (int k = 1; k <= 16; ++k) values.push_back(start + k * step);
  }
  return values;
}

struct Law {
  Codec codec;
  int unit;  // 16-bit steps per unit of the standard's tables
  int top;   // the last decision value, beyond which every sample is the largest code
  std::uint8_t zero;
  std::uint8_t (*encode)(std::int16_t);
  std::int16_t (*decode)(std::uint8_t);
};

const Law kLaws[] = {
    {Codec::Ulaw, 4, 8159, 0xFF, UlawEncode, UlawDecode},
    {Codec::Alaw, 8, 4096, 0xD5, AlawEncode, AlawDecode},
};

// Every positive sample falls in the interval the tables give, and decodes to its middle.
TEST(G711, CodesEachIntervalOfTheTablesAndDecodesToItsMiddle) {
  for (const Law& law : kLaws) {
    // mu-law's first interval straddles zero, from -1 to 1, and decodes to 0.
    std::vector<int> edges{law.codec == Codec::Ulaw ? -1 : 0};
    for (const int d : DecisionValues(law.codec)) {
      if (d < law.top) edges.push_back(d);
    }
    edges.push_back(law.top);
    std::size_t interval = 0;
    std::uint8_t previous = law.encode(0);
    EXPECT_EQ(previous, law.zero) << CodecName(law.codec);
    for (int x = 0; x <= 32767; ++x) {
      const int magnitude = x / law.unit;
      const std::uint8_t code = law.encode(static_cast<std::int16_t>(x));
      if (code != previous) ++interval;
      previous = code;
      ASSERT_LT(interval + 1, edges.size()) << CodecName(law.codec) << " at " << x;
      ASSERT_GE(magnitude, edges[interval]) << CodecName(law.codec) << " at " << x;
      ASSERT_TRUE(magnitude < edges[interval + 1] || magnitude >= law.top)
          << CodecName(law.codec) << " at " << x;
      const int middle = (edges[interval] + edges[interval + 1]) * law.unit / 2;
      ASSERT_EQ(law.decode(code), middle) << CodecName(law.codec) << " at " << x;
    }
    EXPECT_EQ(interval + 2, edges.size()) << CodecName(law.codec) << ": every interval reached";
  }
}

// The negative half mirrors the positive one: mu-law about -2 (its 14-bit input
// rounds down), A-law about -4 (its sign takes the ones' complement), only the sign bit changing.
TEST(G711, CodesNegativeSamplesAsTheMirrorImage) {
  for (int x = -32764; x < 0; ++x) {
    const auto s = static_cast<std::int16_t>(x);
    ASSERT_EQ(UlawEncode(s), UlawEncode(static_cast<std::int16_t>(3 - x)) ^ 0x80) << x;
    ASSERT_EQ(AlawEncode(s), AlawEncode(static_cast<std::int16_t>(-x - 1)) ^ 0x80) << x;
  }
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<std::uint8_t>(code);
    EXPECT_EQ(UlawDecode(c), -UlawDecode(c ^ 0x80)) << code;
    EXPECT_EQ(AlawDecode(c), -AlawDecode(c ^ 0x80)) << code;
  }
  // The ends of the line codes, as the standard lists them.
  EXPECT_EQ(UlawEncode(32767), 0x80);
  EXPECT_EQ(UlawEncode(-32768), 0x00);
  EXPECT_EQ(UlawDecode(0x80), 32124);
  EXPECT_EQ(AlawEncode(32767), 0xAA);
  EXPECT_EQ(AlawEncode(-32768), 0x2A);
  EXPECT_EQ(AlawDecode(0xAA), 32256);
}

// A tone through either law keeps the signal-to-distortion ratio of a telephone line:
// about 38 dB from 0 down to -30 dBm0 (a sine of peak 22763 is 0 dBm0).
TEST(G711, RoundTripOfAToneKeepsItWithinTheLawsDistortion) {
  for (const Codec codec : {Codec::Ulaw, Codec::Alaw}) {
    for (const double dbm0 : {0.0, -10.0, -30.0}) {
      std::vector<std::int16_t> tone(8000);
      const double peak = 22763 * std::pow(10.0, dbm0 / 20);
      for (std::size_t n = 0; n < tone.size(); ++n) {
        tone[n] = static_cast<std::int16_t>(
            std::lround(peak * std::sin(2 * std::numbers::pi * 1020 * n / 8000.0 + 0.3)));
      }
      const std::vector<std::int16_t> line = CompandedRoundTrip(tone, codec);
      ASSERT_EQ(line.size(), tone.size());
      double signal = 0;
      double error = 0;
      for (std::size_t n = 0; n < tone.size(); ++n) {
        const double x = tone[n];
        const double y = line[n];
        signal += x * x;
        error += (y - x) * (y - x);
      }
      const double ratio_db = 10 * std::log10(signal / error);
      EXPECT_GT(ratio_db, 35) << CodecName(codec) << " at " << dbm0 << " dBm0";
      EXPECT_LT(ratio_db, 42) << CodecName(codec) << " at " << dbm0 << " dBm0: not coded at all";
    }
  }
}

TEST(G711, IsNamedAsOnTheCommandLine) {
  EXPECT_EQ(CodecNamed("ulaw"), Codec::Ulaw);
  EXPECT_EQ(CodecNamed("alaw"), Codec::Alaw);
  EXPECT_EQ(CodecNamed("mulaw"), std::nullopt);
  EXPECT_EQ(CodecName(Codec::Alaw), "alaw");
}

}  // namespace
}  // namespace quimbel::testset
