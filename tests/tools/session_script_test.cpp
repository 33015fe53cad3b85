// A session script read line by line: each action as written, each line that says none
// refused with its number and why.
#include "tools/session_script.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace quimbel {
namespace {

using Kind = SessionAction::Kind;

// Every script in both tables is read with this as the latest time allowed. The refusal messages
// spell it out as 1000000, and two cases sit on it and 1 ms past it, so a new value means changing
// those as well.
constexpr std::int64_t kLatest = 1'000'000;

// The defaults stand for the parts an action does not use: the table gives `text` to key, type and
// text, and `on` to tone, repeat and sounds. For tone, `on` tells the two tones apart: true is
// 100, false is 50.
SessionAction Act(std::int64_t at, Kind kind, std::u32string text = U"", bool on = false) {
  return {at, kind, std::move(text), on};
}

// `name` becomes the end of the test's name, so it must be unique in its table and hold only
// letters, digits or underscores.
struct ReadCase {
  const char* name;
  std::string script;
  std::vector<SessionAction> actions;
};

// GoogleTest finds this by argument-dependent lookup and shows the name for a failing case, where
// it would otherwise dump the bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

class Reading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(Reading, GivesEachActionAsWritten) {
  const auto read = ReadSessionScript(GetParam().script, kLatest);
  // Fatal, because std::get below would throw on the wrong alternative. The streamed error is only
  // fetched when the assertion fails.
  ASSERT_TRUE(std::holds_alternative<std::vector<SessionAction>>(read))
      << std::get<ScriptError>(read).message;
  EXPECT_EQ(std::get<std::vector<SessionAction>>(read), GetParam().actions);
}

// Equal times may follow one another, as the two keys at 10 ms do. A bare `text` gives an empty
// text, and the last line may lack its newline. In "0 type  é*" the first space ends the word and
// the second belongs to the text.
INSTANTIATE_TEST_SUITE_P(
    Scripts, Reading,
    ::testing::Values(ReadCase{"EveryAction",
                               "0 ok\n5 stop\n10 key #\n10 key A\n20 type 1 2\n30 text x\n30 text\n"
                               "40 tone 50\n40 tone 100\n50 repeat on\n50 sounds off\n",
                               {Act(0, Kind::Ok), Act(5, Kind::Stop), Act(10, Kind::Key, U"#"),
                                Act(10, Kind::Key, U"A"), Act(20, Kind::Type, U"1 2"),
                                Act(30, Kind::Text, U"x"), Act(30, Kind::Text, U""),
                                Act(40, Kind::Tone, U"", false), Act(40, Kind::Tone, U"", true),
                                Act(50, Kind::Repeat, U"", true),
                                Act(50, Kind::Sounds, U"", false)}},
                      ReadCase{"CommentsAndBlankLines", "# a session\n\n7 ok", {Act(7, Kind::Ok)}},
                      ReadCase{"TextAsTyped", "0 type  é*\n", {Act(0, Kind::Type, U" é*")}},
                      ReadCase{"TheLatestTime", "1000000 ok\n", {Act(kLatest, Kind::Ok)}},
                      ReadCase{"Nothing", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// `message` is compared whole, so any change of wording in the reader must be made here too.
struct RefusalCase {
  const char* name;
  std::string script;
  std::string message;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class Refusing : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusing, NamesTheLineAndWhy) {
  const auto read = ReadSessionScript(GetParam().script, kLatest);
  ASSERT_TRUE(std::holds_alternative<ScriptError>(read));
  EXPECT_EQ(std::get<ScriptError>(read).message, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, Refusing,
    ::testing::Values(
        RefusalCase{"AnUnknownAction", "# x\n\n0 oks\n",
                    "line 3: unknown action 'oks' (expected ok, stop, key, type, text, tone, "
                    "repeat or sounds)"},
        RefusalCase{"NoAction", "12\n", "line 1: a time and an action are needed"},
        RefusalCase{"ABadTime", "1.5 ok\n",
                    "line 1: the time must be whole milliseconds from 0 to 1000000, not '1.5'"},
        RefusalCase{"ATimeTooLate", "1000001 ok\n",
                    "line 1: the time must be whole milliseconds from 0 to 1000000, not "
                    "'1000001'"},
        RefusalCase{"TimeGoingBack", "10 ok\n9 stop\n", "line 2: the time goes back from 10 ms"},
        RefusalCase{"OkWithAnArgument", "0 ok now\n", "line 1: ok takes nothing after it"},
        RefusalCase{"ANoKey", "0 key e\n", "line 1: key takes one of 0-9, A-D, * and #"},
        RefusalCase{"TwoKeys", "0 key 12\n", "line 1: key takes one of 0-9, A-D, * and #"},
        RefusalCase{"TypeWithoutText", "0 type\n", "line 1: type needs the text it adds"},
        RefusalCase{"TextNotUtf8", "0 text \xff\n",
                    "line 1: the text is not valid UTF-8 (at byte offset 0)"},
        RefusalCase{"AnotherTone", "0 tone 75\n", "line 1: tone takes 100 or 50"},
        RefusalCase{"RepeatYes", "0 repeat yes\n", "line 1: repeat takes on or off"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quimbel
