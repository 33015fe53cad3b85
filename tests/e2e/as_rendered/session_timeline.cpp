#include "session_timeline.h"

#include <sstream>

namespace quimbel {

namespace {

// Writes `value` only when the word is accepted, so a refused line leaves the setting as it was.
bool OnOff(const std::string& word, bool& value) {
  if (word != "on" && word != "off") return false;
  value = word == "on";
  return true;
}

bool ToneLength(const std::string& word, int& ms) {
  if (word != "50" && word != "100") return false;
  ms = std::stoi(word);
  return true;
}

}  // namespace

std::optional<SessionTimeline> ReadTimeline(std::istream& in, std::string& error) {
  SessionTimeline timeline;
  std::string line;
  int number = 0;
  // The first four lines say how the window stood before " OK ".
  const auto bad = [&] {
    error = "line " + std::to_string(number) + " reads \"" + line + "\"";
    return std::nullopt;
  };
  while (std::getline(in, line)) {
    ++number;
    std::istringstream words(line);
    std::string word;
    std::string value;
    words >> word >> value;
    int ms = 0;
    bool on = false;
    if (number == 1) {
      // Extraction stops at white space, so the key string is a single word and cannot be empty.
      if (word != "keys" || value.empty()) return bad();
      timeline.keys = value;
    } else if (number == 2) {
      if (word != "tone" || !ToneLength(value, ms)) return bad();
      timeline.long_tones = ms == 100;
    } else if (number == 3) {
      if (word != "repeat" || !OnOff(value, timeline.repeat)) return bad();
    } else if (number == 4) {
      if (word != "sounds" || !OnOff(value, timeline.sounds)) return bad();
    } else if (word == "ok" && value.empty()) {
      timeline.events.push_back({SessionEvent::Kind::Ok});
    } else if (word == "stop" && value.empty()) {
      timeline.events.push_back({SessionEvent::Kind::Stop});
    } else if (word == "step" && !value.empty() &&
               value.find_first_not_of("0123456789") == std::string::npos && value.size() < 9) {
      timeline.events.push_back({SessionEvent::Kind::Step, std::stoi(value)});
    } else if (word == "tone" && ToneLength(value, ms)) {
      timeline.events.push_back({SessionEvent::Kind::Tone, ms});
    } else if (word == "repeat" && OnOff(value, on)) {
      timeline.events.push_back({SessionEvent::Kind::Repeat, on ? 1 : 0});
    } else if (word == "click" && value.size() == 1) {
      timeline.events.push_back({SessionEvent::Kind::Click, 0, value[0]});
    } else {
      return bad();
    }
  }
  // Reached when the input ends early, including an empty stream, where `number` is still 0.
  if (number < 4) {
    error = "the timeline ends before the window's state is told";
    return std::nullopt;
  }
  return timeline;
}

}  // namespace quimbel
