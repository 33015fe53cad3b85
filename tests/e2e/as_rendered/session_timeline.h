// A session at the window as the program told it: the key string and choices it began
// with, then " OK ", the keys the player started and what the user did between them,
// in the order the program did it (timeline_driver.py writes it).
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace quimbel {

struct SessionEvent {
  enum class Kind { Ok, Step, Tone, Repeat, Click, Stop };
  Kind kind;
  int value = 0;  // Step: the position; Tone: 50 or 100; Repeat: 1 for ticked
  char key = 0;   // Click: the key whose button was clicked
  bool operator==(const SessionEvent&) const = default;
};

struct SessionTimeline {
  std::string keys;
  bool long_tones = true;
  bool repeat = false;
  bool sounds = true;
  std::vector<SessionEvent> events;
};

// The timeline written as timeline_driver.py writes it, or nothing with the reason in
// `error`.
std::optional<SessionTimeline> ReadTimeline(std::istream& in, std::string& error);

}  // namespace quimbel
