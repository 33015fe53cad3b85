#pragma once

#include <string>
#include <string_view>

namespace quimbel {

// A clip name as asked for, made fit to name a test case: spaces become underscores.
inline std::string ClipNameParam(std::string_view asked) {
  if (asked.empty()) return "Empty";
  std::string name(asked);
  for (char& c : name) {
    if (c == ' ') c = '_';
  }
  return name;
}

}  // namespace quimbel
