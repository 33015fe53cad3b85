/*
 * Reads a whole file or standard input into memory in 4096-byte pieces, and returns a failed open,
 * a read error or an oversized script as a message.
 */
#include "tools/script_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "tools/quoted.h"

namespace quimbel {

std::variant<std::string, ScriptFileError> ReadScriptFile(const std::string& path) {
  const bool standard_input = path == "-";
  const auto close = [standard_input](std::FILE* file) {
    if (!standard_input) std::fclose(file);
  };
  // Cleared so that failed() cannot append a reason left by an earlier, unrelated call.
  errno = 0;
  const std::unique_ptr<std::FILE, decltype(close)> file(
      standard_input ? stdin : std::fopen(path.c_str(), "rb"), close);
  const auto failed = [&path] {
    const int error = errno;
    return ScriptFileError{"cannot read " + Quoted(path) +
                           (error != 0 ? std::string(": ") + std::strerror(error) : "")};
  };
  if (!file) return failed();
  std::string text;
  char piece[4096];
  for (;;) {
    const std::size_t got = std::fread(piece, 1, sizeof piece, file.get());
    text.append(piece, got);
    if (text.size() > kMostScriptBytes) {
      return ScriptFileError{"cannot read " + Quoted(path) + ": larger than " +
                             std::to_string(kMostScriptBytes >> 20) + " MiB"};
    }
    // A short read means end of file or an error; ferror below tells which.
    if (got < sizeof piece) break;
  }
  if (std::ferror(file.get())) return failed();
  return text;
}

}  // namespace quimbel
