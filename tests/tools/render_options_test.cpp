/*
 * Runs command lines through ParseArguments and checks what comes back, a request or an
 * ArgumentError, then compares the help text with the manual page. Two tables drive the parser
 * tests: a row of accepted arguments carries the whole expected result, a row of rejected ones a
 * piece of the error message. Both kinds go through Parse, and the PrintTo overloads let
 * GoogleTest show a wrong result in words. The manual page test shares nothing with the tables: it
 * reads the page from disk, undoes two roff escapes and looks for the same phrases in both texts.
 */
#include "tools/render_options.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quimbel {

// GoogleTest finds PrintTo by argument-dependent lookup, in the namespace of the printed type.
// These overloads for the parser's types therefore stand outside the unnamed namespace below,
// where that lookup would miss them.
void PrintTo(const HelpRequest&, std::ostream* os) { *os << "help"; }
void PrintTo(const ClipsRequest& r, std::ostream* os) {
  *os << "clips '" << r.directory << "' force=" << r.force;
}
// Keys are shown as a count of code points, since a std::u32string cannot be written to a char
// stream. Two requests of equal length but different keys thus print alike.
void PrintTo(const SequenceRequest& r, std::ostream* os) {
  *os << "sequence of " << r.keys.size()
      << " code points tone=" << (r.tone == ToneSet::Long ? "100" : "50") << " passes=" << r.passes
      << " output='" << r.output << "' force=" << r.force;
}
void PrintTo(const ArgumentError& e, std::ostream* os) { *os << "error: " << e.message; }

namespace {

// Takes the arguments without the program name: an empty list is a command line with no command.
// The views borrow the caller's strings, so args must stay alive through the call.
ParsedArguments Parse(const std::vector<std::string>& args) {
  const std::vector<std::string_view> views(args.begin(), args.end());
  return ParseArguments(views);
}

struct AcceptedCase {
  const char* name;
  std::vector<std::string> args;
  // The comparison covers which alternative the result holds as well as its contents, so an
  // ArgumentError where a request is expected fails the test and its message is printed.
  ParsedArguments expected;
};

void PrintTo(const AcceptedCase& c, std::ostream* os) { *os << c.name; }

class Accepted : public ::testing::TestWithParam<AcceptedCase> {};

TEST_P(Accepted, GiveTheRequest) {
  const ParsedArguments parsed = Parse(GetParam().args);
  EXPECT_EQ(parsed, GetParam().expected);
}

// The braces fill SequenceRequest by position, so this order must follow the order of its fields.
// Rows that give no --passes expect 1 here, the default.
SequenceRequest Sequence(std::u32string keys, ToneSet tone, int passes, std::string output,
                         bool force = false) {
  return {std::move(keys), tone, passes, std::move(output), force};
}

// Among the edges covered: --help wins even over an unknown option before it, and -o takes the
// next argument as its value whatever it looks like, so '-o --force' names a file and leaves force
// false. The bytes C3 A9 and '#' become two code points. 2147483647 is the largest 32-bit int.
// 5000 keys times 100000 passes make 500 million key presses, which the parser still accepts. The
// lambda's names must be unique and made of letters and digits for GoogleTest.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, Accepted,
    ::testing::Values(
        AcceptedCase{"Help", {"--help"}, HelpRequest{}},
        AcceptedCase{"ShortHelp", {"-h"}, HelpRequest{}},
        AcceptedCase{"HelpAfterACommand", {"sequence", "12", "--help"}, HelpRequest{}},
        AcceptedCase{"HelpWinsOverErrors", {"--bogus", "--help"}, HelpRequest{}},
        AcceptedCase{"Clips", {"clips", "out"}, ClipsRequest{"out", false}},
        AcceptedCase{"ClipsForced", {"clips", "out/", "--force"}, ClipsRequest{"out/", true}},
        AcceptedCase{"OptionBeforeTheCommand", {"--force", "clips", "d"}, ClipsRequest{"d", true}},
        AcceptedCase{"Sequence",
                     {"sequence", "12", "--tone", "100", "-o", "x.wav"},
                     Sequence(U"12", ToneSet::Long, 1, "x.wav")},
        AcceptedCase{"EqualsForms",
                     {"sequence", "abc", "--tone=50", "--passes=3", "--output=o", "--force"},
                     Sequence(U"abc", ToneSet::Short, 3, "o", true)},
        AcceptedCase{"OptionsFirst",
                     {"sequence", "-o", "f", "--tone", "50", "1"},
                     Sequence(U"1", ToneSet::Short, 1, "f")},
        AcceptedCase{"KeysAfterDoubleDash",
                     {"sequence", "-o", "f", "--tone", "50", "--", "-1"},
                     Sequence(U"-1", ToneSet::Short, 1, "f")},
        AcceptedCase{"LoneDashIsAnArgument",
                     {"sequence", "-", "--tone", "100", "-o", "-"},
                     Sequence(U"-", ToneSet::Long, 1, "-")},
        AcceptedCase{"EmptyKeys",
                     {"sequence", "", "--tone", "50", "-o", "f"},
                     Sequence(U"", ToneSet::Short, 1, "f")},
        AcceptedCase{"UnicodeKeys",
                     {"sequence", "\xC3\xA9#", "--tone", "100", "-o", "f"},
                     Sequence(U"\u00E9#", ToneSet::Long, 1, "f")},
        AcceptedCase{"OutputThatLooksLikeAnOption",
                     {"sequence", "1", "--tone", "100", "-o", "--force"},
                     Sequence(U"1", ToneSet::Long, 1, "--force")},
        AcceptedCase{"MostPasses",
                     {"sequence", "1", "--tone", "100", "--passes", "2147483647", "-o", "f"},
                     Sequence(U"1", ToneSet::Long, 2147483647, "f")},
        AcceptedCase{"LeadingZeros",
                     {"sequence", "1", "--tone", "100", "--passes", "007", "-o", "f"},
                     Sequence(U"1", ToneSet::Long, 7, "f")},
        AcceptedCase{
            "LengthIsLeftToTheRendering",
            {"sequence", std::string(5000, '1'), "--tone", "50", "--passes", "100000", "-o", "f"},
            Sequence(std::u32string(5000, U'1'), ToneSet::Short, 100000, "f")},
        AcceptedCase{"StandardOutput",
                     {"sequence", "1", "--tone", "50", "-o", "-"},
                     Sequence(U"1", ToneSet::Short, 1, "-")}),
    [](const auto& info) { return std::string(info.param.name); });

struct RejectedCase {
  const char* name;
  std::vector<std::string> args;
  // Matched as a substring, so the wording around it may change without breaking the row.
  std::string message_part;
};

void PrintTo(const RejectedCase& c, std::ostream* os) { *os << c.name; }

class Rejected : public ::testing::TestWithParam<RejectedCase> {};

TEST_P(Rejected, WithOnePrintableLine) {
  const ParsedArguments parsed = Parse(GetParam().args);
  // Stops the test here if the arguments were accepted; std::get below would otherwise throw.
  ASSERT_TRUE(std::holds_alternative<ArgumentError>(parsed));
  const std::string& message = std::get<ArgumentError>(parsed).message;
  EXPECT_NE(message.find(GetParam().message_part), std::string::npos) << message;
  for (const char c : message) {
    // The range also rules out a line feed, which keeps the message to one line. Bytes from 0x80
    // up fail whether char is signed or not: 0xFF is -1 or 255, both outside it.
    EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "byte " << static_cast<int>(c) << " in " << message;
  }
}

// The --passes rows stand on both sides of the range: 0 is one too low, 2147483648 one too high,
// and the row of nines overflows even 64 bits. '-1' there is taken as the option's value, not as
// an unknown option. Byte offsets count from 0, so FF after '12' is at 2. ED A0 80 would decode to
// the surrogate U+D800, which UTF-8 forbids. In the last row the line feed must come out as the
// four characters \x0a.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, Rejected,
    ::testing::Values(
        RejectedCase{"Nothing", {}, "missing command"},
        RejectedCase{"UnknownCommand", {"play"}, "unknown command 'play'"},
        RejectedCase{"ClipsWithoutFolder", {"clips"}, "clips needs a folder"},
        RejectedCase{"ClipsTwoFolders", {"clips", "a", "b"}, "unexpected argument 'b'"},
        RejectedCase{"ClipsWithTone", {"clips", "a", "--tone", "100"}, "clips takes only"},
        RejectedCase{"ClipsEmptyFolder", {"clips", ""}, "folder name is empty"},
        RejectedCase{"SequenceWithoutKeys", {"sequence"}, "needs a key string"},
        RejectedCase{"SequenceTwoKeyStrings",
                     {"sequence", "1", "2", "--tone", "100", "-o", "f"},
                     "unexpected argument '2'"},
        RejectedCase{"WithoutTone", {"sequence", "1", "-o", "f"}, "needs --tone"},
        RejectedCase{"ToneOf75",
                     {"sequence", "1", "--tone", "75", "-o", "f"},
                     "--tone must be 100 or 50, not '75'"},
        RejectedCase{"ToneWithUnit", {"sequence", "1", "--tone", "100ms", "-o", "f"}, "'100ms'"},
        RejectedCase{"EmptyTone", {"sequence", "1", "--tone=", "-o", "f"}, "not ''"},
        RejectedCase{"WithoutOutput",
                     {"sequence", "1", "--tone", "100"},
                     "needs an output: -o FILE, or -o - for standard output"},
        RejectedCase{"EmptyOutput",
                     {"sequence", "1", "--tone", "100", "-o", ""},
                     "output file name is empty"},
        RejectedCase{"NoPasses",
                     {"sequence", "1", "--tone", "100", "--passes", "0", "-o", "f"},
                     "--passes must be a whole number from 1 to 2147483647, not '0'"},
        RejectedCase{"TooManyPasses",
                     {"sequence", "1", "--tone", "100", "--passes", "2147483648", "-o", "f"},
                     "not '2147483648'"},
        RejectedCase{"NegativePasses",
                     {"sequence", "1", "--tone", "100", "--passes", "-1", "-o", "f"},
                     "not '-1'"},
        RejectedCase{"SignedPasses",
                     {"sequence", "1", "--tone", "100", "--passes", "+3", "-o", "f"},
                     "not '+3'"},
        RejectedCase{"PassesWithSpace",
                     {"sequence", "1", "--tone", "100", "--passes", " 3", "-o", "f"},
                     "not ' 3'"},
        RejectedCase{"PassesWithTail",
                     {"sequence", "1", "--tone", "100", "--passes", "3x", "-o", "f"},
                     "not '3x'"},
        RejectedCase{
            "HugePasses",
            {"sequence", "1", "--tone", "100", "--passes", "99999999999999999999999", "-o", "f"},
            "not '99999999999999999999999'"},
        RejectedCase{"MissingValue", {"sequence", "1", "--tone"}, "option '--tone' needs a value"},
        RejectedCase{"MissingOutputValue",
                     {"sequence", "1", "--tone", "100", "-o"},
                     "option '-o' needs a value"},
        RejectedCase{"UnknownLongOption", {"sequence", "1", "--bogus"}, "unknown option '--bogus'"},
        RejectedCase{"UnknownShortOption", {"sequence", "1", "-x"}, "unknown option '-x'"},
        RejectedCase{
            "UnknownWithValue", {"sequence", "1", "--speed=2"}, "unknown option '--speed'"},
        RejectedCase{"FlagWithValue", {"sequence", "1", "--force=yes"}, "takes no value"},
        RejectedCase{"ToneTwice",
                     {"sequence", "1", "--tone", "100", "--tone", "50", "-o", "f"},
                     "option '--tone' is given twice"},
        RejectedCase{"OutputTwice",
                     {"sequence", "1", "--tone", "100", "-o", "a", "--output", "b"},
                     "is given twice"},
        RejectedCase{"InvalidUtf8",
                     {"sequence", "12\xFF", "--tone", "100", "-o", "f"},
                     "not valid UTF-8 (at byte offset 2)"},
        RejectedCase{"Surrogate",
                     {"sequence", "\xED\xA0\x80", "--tone", "100", "-o", "f"},
                     "not valid UTF-8"},
        RejectedCase{
            "UnprintableBytesAreEscaped", {"--bo\ngus\xFF"}, "unknown option '--bo\\x0agus\\xff'"}),
    [](const auto& info) { return std::string(info.param.name); });

// The two descriptions of the command line must not drift apart on these.
TEST(ManualPage, SaysWhatTheHelpSays) {
  std::ifstream in(QUIMBEL_MANUAL_PAGE);
  ASSERT_TRUE(in) << QUIMBEL_MANUAL_PAGE;
  // Braces keep this from being parsed as a function declaration.
  std::string page{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // roff's escaped hyphens and unbreakable spaces, as they print.
  for (const auto& [escaped, plain] : {std::pair{"\\-", "-"}, std::pair{"\\ ", " "}}) {
    for (std::size_t at; (at = page.find(escaped)) != std::string::npos;) {
      page.replace(at, 2, plain);
    }
  }
  // Line breaks are not turned into spaces, so a phrase split over two lines in either text counts
  // as absent. Keep these phrases whole when rewrapping the help or the page.
  for (const char* words :
       {"S0.wav", "--tone", "--passes", "--output", "--force", "--help", "/dev/stdout", "/dev/fd/",
        "a symbolic link", "a block device", "74 h 33 min 55 s", "8000 Hz"}) {
    // EXPECT lets the loop go on, so one run reports all the phrases absent from either text.
    EXPECT_NE(kUsage.find(words), std::string_view::npos) << words << " in --help";
    EXPECT_NE(page.find(words), std::string::npos) << words << " in the manual page";
  }
}

}  // namespace
}  // namespace quimbel
