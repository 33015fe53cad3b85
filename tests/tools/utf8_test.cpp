#include "tools/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace quimbel {
namespace {

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::variant<std::u32string, Utf8Error> expected;
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class DecodeTable : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTable, DecodesOrPointsAtTheFirstBadSequence) {
  const DecodeCase& c = GetParam();
  const auto result = DecodeUtf8(c.bytes);
  if (const auto* expected = std::get_if<Utf8Error>(&c.expected)) {
    ASSERT_TRUE(std::holds_alternative<Utf8Error>(result));
    EXPECT_EQ(std::get<Utf8Error>(result).offset, expected->offset);
  } else {
    ASSERT_TRUE(std::holds_alternative<std::u32string>(result));
    EXPECT_TRUE(std::get<std::u32string>(result) == std::get<std::u32string>(c.expected));
  }
}

using std::string_literals::operator""s;

INSTANTIATE_TEST_SUITE_P(
    Utf8, DecodeTable,
    ::testing::Values(DecodeCase{"Empty", "", U""}, DecodeCase{"Keys", "12*#abcd", U"12*#abcd"},
                      DecodeCase{"Nul", "1\0002"s, U"1\0002"s},
                      DecodeCase{"TwoBytes", "\xC3\xA9", U"\u00E9"},
                      DecodeCase{"ThreeBytes", "\xE2\x82\xAC", U"\u20AC"},
                      DecodeCase{"FourBytes", "\xF0\x9D\x84\x9E", U"\U0001D11E"},
                      DecodeCase{"Mixed", "1\xC3\xA9#", U"1\u00E9#"},
                      DecodeCase{"SmallestOfEachLength", "\xC2\x80\xE0\xA0\x80\xF0\x90\x80\x80",
                                 U"\u0080\u0800\U00010000"},
                      DecodeCase{"BesideTheSurrogates", "\xED\x9F\xBF\xEE\x80\x80",
                                 U"\uD7FF\uE000"},
                      DecodeCase{"Largest", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
                      DecodeCase{"StrayContinuation", "\x80", Utf8Error{0}},
                      DecodeCase{"ContinuationAfterKeys", "12\xBF", Utf8Error{2}},
                      DecodeCase{"CutAtTheEnd", "1\xC3", Utf8Error{1}},
                      DecodeCase{"CutByAscii",
                                 "\xE2\x82"
                                 "A",
                                 Utf8Error{0}},
                      DecodeCase{"FourCutShort", "ab\xF0\x9F\x8E", Utf8Error{2}},
                      DecodeCase{"OverlongTwo", "\xC0\x80", Utf8Error{0}},
                      DecodeCase{"OverlongTwoC1", "\xC1\xBF", Utf8Error{0}},
                      DecodeCase{"OverlongThree", "\xE0\x9F\xBF", Utf8Error{0}},
                      DecodeCase{"OverlongFour", "\xF0\x8F\xBF\xBF", Utf8Error{0}},
                      DecodeCase{"SurrogateLow", "\xED\xA0\x80", Utf8Error{0}},
                      DecodeCase{"SurrogateHigh", "\xED\xBF\xBF", Utf8Error{0}},
                      DecodeCase{"AboveTheLargest", "\xF4\x90\x80\x80", Utf8Error{0}},
                      DecodeCase{"LeadF5", "\xF5\x80\x80\x80", Utf8Error{0}},
                      DecodeCase{"FiveByteForm", "\xF8\x88\x80\x80\x80", Utf8Error{0}},
                      DecodeCase{"ByteFF", "1\xFF", Utf8Error{1}},
                      DecodeCase{"BadAfterGood", "\xC3\xA9\x80", Utf8Error{2}}),
    [](const auto& info) { return std::string(info.param.name); });

std::string Encode(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

TEST(DecodeUtf8, EveryScalarValueComesBackAsOneCodePoint) {
  std::string bytes;
  std::u32string expected;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    bytes += Encode(c);
    expected.push_back(c);
  }
  const auto result = DecodeUtf8(bytes);
  ASSERT_TRUE(std::holds_alternative<std::u32string>(result));
  EXPECT_TRUE(std::get<std::u32string>(result) == expected);
}

// Every two-byte input is either one or two code points, or rejected at a byte that
// cannot start a well-formed sequence there.
TEST(DecodeUtf8, EveryPairOfBytesIsDecodedOrRejected) {
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      const std::string bytes{static_cast<char>(a), static_cast<char>(b)};
      const auto result = DecodeUtf8(bytes);
      const bool well_formed =
          (a < 0x80 && b < 0x80) || (a >= 0xC2 && a <= 0xDF && b >= 0x80 && b <= 0xBF);
      EXPECT_EQ(std::holds_alternative<std::u32string>(result), well_formed) << a << " " << b;
    }
  }
}

}  // namespace
}  // namespace quimbel
