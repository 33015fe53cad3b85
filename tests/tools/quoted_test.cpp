// How a message shows an argument or a path: quoted, unprintable bytes escaped, and at
// most kQuotedMost bytes of it, cut in the middle with a mark and its length, so that an
// error line stays short and a path keeps its file name.
#include "tools/quoted.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_run.h"

namespace quimbel::quoted_test {
namespace {

using namespace quimbel::testing;

// The name is used twice: as the suffix of the test's name, where GoogleTest takes letters, digits
// and underscores, and as the text PrintTo shows.
struct QuotedCase {
  const char* name;
  std::string text;
  std::string expected;
};

// GoogleTest finds this by argument-dependent lookup; without it a failure would show the struct
// as raw bytes.
void PrintTo(const QuotedCase& c, std::ostream* os) { *os << c.name; }

class QuotedText : public ::testing::TestWithParam<QuotedCase> {};

TEST_P(QuotedText, IsShownShortAndPrintable) {
  EXPECT_EQ(Quoted(GetParam().text), GetParam().expected);
}

// Two ends of 32 bytes make 64, the longest text that is still shown whole.
const std::string k32a(32, 'a');
const std::string k32z(32, 'z');
// One such byte becomes the four characters \x01, so 32 of them take 128. The cut counts bytes
// before escaping, not characters after it.
const std::string k32escaped = [] {
  std::string escaped;
  for (int i = 0; i < 32; ++i) escaped += "\\x01";
  return escaped;
}();

// With 65 bytes the single 'm' in the middle gives way to the mark. "Long" is 32 + 99936 + 32 =
// 100000 bytes. In the path the last 32 bytes are 25 times 'd' and the 7 of "/S0.wav", out of 300
// + 7 = 307.
INSTANTIATE_TEST_SUITE_P(
    Texts, QuotedText,
    ::testing::Values(QuotedCase{"Empty", "", "''"}, QuotedCase{"Plain", "out.wav", "'out.wav'"},
                      QuotedCase{"Unprintable", "a\nb\xff", "'a\\x0ab\\xff'"},
                      QuotedCase{"AtTheLimit", k32a + k32z, "'" + k32a + k32z + "'"},
                      QuotedCase{"OneByteOver", k32a + "m" + k32z,
                                 "'" + k32a + "'...'" + k32z + "' (65 bytes)"},
                      QuotedCase{"Long", k32a + std::string(99936, 'm') + k32z,
                                 "'" + k32a + "'...'" + k32z + "' (100000 bytes)"},
                      QuotedCase{"LongUnprintable", std::string(1000, '\x01'),
                                 "'" + k32escaped + "'...'" + k32escaped + "' (1000 bytes)"},
                      QuotedCase{"PathKeepsItsFileName", std::string(300, 'd') + "/S0.wav",
                                 "'" + std::string(32, 'd') + "'...'" + std::string(25, 'd') +
                                     "/S0.wav' (307 bytes)"}),
    [](const auto& info) { return std::string(info.param.name); });

// The longest error line quimbel-render gives for any argument: two ends of 32 bytes,
// each byte at most 4 characters, with the mark, the length and the message around them.
constexpr std::size_t kLongestLine = 400;

// `args` holds what follows the program's name. Status 2 stands for a wrong command line, 1 for a
// path the system refused.
struct LongArgumentCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  std::string part;  // of the one error line
};

void PrintTo(const LongArgumentCase& c, std::ostream* os) { *os << c.name; }

class LongArgument : public ::testing::TestWithParam<LongArgumentCase> {};

TEST_P(LongArgument, IsCutInTheErrorLine) {
  const LongArgumentCase& c = GetParam();
  TestFolder folder;
  std::vector<std::string> args{QUIMBEL_RENDER_PROGRAM};
  args.insert(args.end(), c.args.begin(), c.args.end());
  const Ending ending = RunToEnd({.args = args, .folder = folder.Path()});
  EXPECT_FALSE(ending.signalled) << Describe(ending);
  // The shown text is trimmed, so that a line that was not cut does not flood the test's output
  // with 100000 bytes.
  EXPECT_EQ(ending.code, c.status) << Describe(ending).substr(0, 500);
  EXPECT_TRUE(ending.out.empty());
  // 1000 is above kLongestLine, so a line within the limit is compared whole; a longer one fails
  // the size check below.
  ExpectOneLine(ending.err.substr(0, 1000), "quimbel-render", c.part);
  // The two ends take at most 2 * 32 * 4 = 256 characters, which leaves 144 for the rest of the
  // line.
  EXPECT_LE(ending.err.size(), kLongestLine) << ending.err.substr(0, 500);
  EXPECT_TRUE(Tree(folder.Path()).empty());
}

// Far past the cut, yet below the 128 KiB that Linux, with 4 KiB pages, allows a single argument.
const std::string kLong(100000, 'x');
// A path of about 100000 bytes: 49996 folders "d/" and the file's name.
const std::string kLongPath = [] {
  // 49996 * 2 + 7 = 99999 bytes. The single names are short; it is the whole path that the system
  // finds too long.
  std::string path;
  for (int i = 0; i < 49996; ++i) path += "d/";
  return path + "out.wav";
}();
// What follows the first 32 bytes: the closing quote, the mark, the last 32 bytes and the length.
const std::string kCut = "'...'" + std::string(32, 'x') + "' (100000 bytes)";

// An unknown option is quoted with its dashes, so 30 times 'x' fill its first 32 bytes, and just
// the mark is taken from kCut because the length is 100002 there. For the paths, 3 + 13 times "d/"
// make the first 32 bytes.
INSTANTIATE_TEST_SUITE_P(
    Arguments, LongArgument,
    ::testing::Values(
        LongArgumentCase{"Tone",
                         {"sequence", "1", "--tone", kLong, "-o", "f"},
                         2,
                         "--tone must be 100 or 50, not '" + kLong.substr(0, 32) + kCut},
        LongArgumentCase{
            "ToneWithEquals", {"sequence", "1", "--tone=" + kLong, "-o", "f"}, 2, kCut},
        LongArgumentCase{"Passes",
                         {"sequence", "1", "--tone", "50", "--passes", kLong, "-o", "f"},
                         2,
                         "--passes must be a whole number from 1 to 2147483647, not '"},
        LongArgumentCase{"UnknownOption",
                         {"--" + kLong},
                         2,
                         "unknown option '--" + kLong.substr(0, 30) + kCut.substr(0, 5)},
        LongArgumentCase{"UnknownCommand", {kLong}, 2, "unknown command '" + kLong.substr(0, 32)},
        LongArgumentCase{"UnexpectedArgument",
                         {"clips", "a", kLong},
                         2,
                         "unexpected argument '" + kLong.substr(0, 32) + kCut},
        LongArgumentCase{"OutputPath",
                         {"sequence", "1", "--tone", "50", "-o", kLongPath},
                         1,
                         "cannot write 'd/d/d/" + std::string("d/d/d/d/d/d/d/d/d/d/d/d/d/") +
                             "'...'" + kLongPath.substr(kLongPath.size() - 32) + "' (" +
                             std::to_string(kLongPath.size()) + " bytes): File name too long"},
        LongArgumentCase{"ClipsFolder",
                         {"clips", kLongPath},
                         1,
                         "cannot make the folder 'd/d/d/" +
                             std::string("d/d/d/d/d/d/d/d/d/d/d/d/d/") + "'...'" +
                             kLongPath.substr(kLongPath.size() - 32) + "' (" +
                             std::to_string(kLongPath.size()) + " bytes): File name too long"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quimbel::quoted_test
