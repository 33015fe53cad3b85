// A session at the window written as text: what the user does, and when, counted in
// milliseconds from the program's start. One action a line, "MS ACTION [ARGUMENT]":
//   ok             " OK "
//   stop           the button that reads "Borra", "Stop" or "Reset"
//   key K          a key button, K one of 0-9 A-D * #
//   type TEXT      TEXT added at the end of the key string, typed or pasted
//   text [TEXT]    the whole key string replaced by TEXT (nothing clears it)
//   tone 100|50    "100 ms" or "50 ms"
//   repeat on|off  the repeat box
//   sounds on|off  "Sonidos"
// TEXT is the rest of the line after one space, spaces included. Times never go back;
// actions at one time come in the order written. Blank lines and lines starting with
// '#' say nothing. The window starts as the program does: no keys, "100 ms", repeat
// off, "Sonidos" ticked.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quimbel {

struct SessionAction {
  enum class Kind { Ok, Stop, Key, Type, Text, Tone, Repeat, Sounds };
  std::int64_t at_ms = 0;
  Kind kind = Kind::Ok;
  std::u32string text;  // Key: the key; Type and Text: the text
  bool on = false;      // Tone: "100 ms"; Repeat and Sounds: ticked
  bool operator==(const SessionAction&) const = default;
};

struct ScriptError {
  std::string message;  // "line N: ..."
  bool operator==(const ScriptError&) const = default;
};

// The actions of a script whose times are at most `latest_ms`. Defined for every
// input; throws nothing but std::bad_alloc.
std::variant<std::vector<SessionAction>, ScriptError> ReadSessionScript(std::string_view script,
                                                                        std::int64_t latest_ms);

}  // namespace quimbel
