// Puts a file exactly where the user named it, whole or not at all.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace quimbel {

// Writes to a new file in the same folder, then moves it to `path`: with `replace` over
// any file there, without it only if `path` does not exist yet. Nothing is created or
// renamed besides; on failure nothing is left behind. Returns a one-line error.
std::optional<std::string> WriteWholeFile(const std::string& path,
                                          std::span<const std::uint8_t> bytes, bool replace);

// Whether anything, a dangling link included, stands at `path`.
bool PathExists(const std::string& path);

// The error for a path that is taken and may not be replaced.
std::string AlreadyThere(const std::string& path);

}  // namespace quimbel
