// A script read whole from a file, or from standard input for "-".
#pragma once

#include <string>
#include <variant>

namespace quimbel {

struct ScriptFileError {
  std::string message;  // "cannot read 'PATH': reason"
};

// Larger than any session anyone writes by hand or by a test: a bigger file is
// refused before it fills the memory.
inline constexpr std::size_t kMostScriptBytes = 64 << 20;

std::variant<std::string, ScriptFileError> ReadScriptFile(const std::string& path);

}  // namespace quimbel
