/*
 * Turns the lines of a session script into actions, stopping at the first line it cannot read.
 * ReadSessionScript cuts a line into time, word and argument, has Milliseconds check the time, and
 * leaves the rest to Action. Action knows nothing of lines or times: it returns a bare reason, to
 * which the reader adds the line number, or an action whose time the reader fills in. So a script
 * gives all its actions or one error, not some of both.
 */
#include "tools/session_script.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "sequencer/key_table.h"
#include "tools/quoted.h"
#include "tools/utf8.h"

namespace quimbel {

namespace {

using Kind = SessionAction::Kind;

struct Word {
  std::string_view name;
  Kind kind;
};

// A new word also needs a case in Action and a place in its list of expected words, which is
// written out by hand.
constexpr Word kWords[] = {{"ok", Kind::Ok},         {"stop", Kind::Stop},    {"key", Kind::Key},
                           {"type", Kind::Type},     {"text", Kind::Text},    {"tone", Kind::Tone},
                           {"repeat", Kind::Repeat}, {"sounds", Kind::Sounds}};

// Tests for digits first, because from_chars alone would also take a minus sign. A number too big
// for 64 bits comes back as an error code and is refused like one above `latest`. Leading zeros
// pass: "007" is 7.
std::optional<std::int64_t> Milliseconds(std::string_view text, std::int64_t latest) {
  if (text.empty() ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value > latest) return std::nullopt;
  return value;
}

// The action a line's words after the time say, or why they say none.
std::variant<SessionAction, std::string> Action(std::string_view word,
                                                std::optional<std::string_view> argument) {
  const auto known = std::ranges::find(kWords, word, &Word::name);
  if (known == std::end(kWords)) {
    return "unknown action " + Quoted(word) +
           " (expected ok, stop, key, type, text, tone, repeat or sounds)";
  }
  SessionAction action;
  action.kind = known->kind;
  switch (action.kind) {
    case Kind::Ok:
    case Kind::Stop:
      // An argument that is there but empty counts too: "5 ok" passes, and the same line with a
      // space at its end is refused.
      if (argument) return std::string(word) + " takes nothing after it";
      return action;
    case Kind::Key: {
      // A missing argument, one of several characters and a character without a row all end as a
      // null row, with one message for the three.
      const KeyRow* row = argument && argument->size() == 1 ? FindKey((*argument)[0]) : nullptr;
      if (row == nullptr) return "key takes one of 0-9, A-D, * and #";
      action.text = std::u32string(1, static_cast<char32_t>(row->key));
      return action;
    }
    case Kind::Type:
    case Kind::Text: {
      if (action.kind == Kind::Type && (!argument || argument->empty())) {
        return "type needs the text it adds";
      }
      const auto text = DecodeUtf8(argument.value_or(""));
      if (const auto* bad = std::get_if<Utf8Error>(&text)) {
        return "the text is not valid UTF-8 (at byte offset " + std::to_string(bad->offset) + ")";
      }
      action.text = std::get<std::u32string>(text);
      return action;
    }
    case Kind::Tone:
      // An optional without a value is unequal to any string, so a missing argument is refused
      // here as well.
      if (argument != "100" && argument != "50") return "tone takes 100 or 50";
      action.on = argument == "100";
      return action;
    case Kind::Repeat:
    case Kind::Sounds:
      if (argument != "on" && argument != "off") return std::string(word) + " takes on or off";
      action.on = argument == "on";
      return action;
  }
  return action;
}

}  // namespace

std::variant<std::vector<SessionAction>, ScriptError> ReadSessionScript(std::string_view script,
                                                                        std::int64_t latest_ms) {
  std::vector<SessionAction> actions;
  std::int64_t number = 0;
  while (!script.empty()) {
    ++number;
    // Without a newline find gives npos, the largest size_t, so min makes all that is left the
    // last line.
    const std::size_t end = std::min(script.find('\n'), script.size());
    const std::string_view line = script.substr(0, end);
    // The newline goes with its line, so one at the very end of the script starts no further line.
    script.remove_prefix(std::min(end + 1, script.size()));
    const auto fail = [number](const std::string& why) {
      return ScriptError{"line " + std::to_string(number) + ": " + why};
    };
    if (line.empty() || line.starts_with('#')) continue;
    const std::size_t time_end = line.find(' ');
    if (time_end == std::string_view::npos) return fail("a time and an action are needed");
    const std::optional<std::int64_t> at = Milliseconds(line.substr(0, time_end), latest_ms);
    if (!at) {
      return fail("the time must be whole milliseconds from 0 to " + std::to_string(latest_ms) +
                  ", not " + Quoted(line.substr(0, time_end)));
    }
    if (!actions.empty() && *at < actions.back().at_ms) {
      return fail("the time goes back from " + std::to_string(actions.back().at_ms) + " ms");
    }
    // "250 type a b" splits into the time 250, the word "type" and the argument "a b". A second
    // space after the time would leave the word empty, which Action refuses as unknown.
    const std::string_view rest = line.substr(time_end + 1);
    const std::size_t word_end = rest.find(' ');
    std::optional<std::string_view> argument;
    if (word_end != std::string_view::npos) argument = rest.substr(word_end + 1);
    auto action = Action(rest.substr(0, word_end), argument);
    if (const auto* why = std::get_if<std::string>(&action)) return fail(*why);
    actions.push_back(std::move(std::get<SessionAction>(action)));
    actions.back().at_ms = *at;
  }
  return actions;
}

}  // namespace quimbel
