// Carries out a parsed command line of quimbel-render.
#pragma once

#include <ostream>

#include "tools/render_options.h"

namespace quimbel {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFileError = 1;
inline constexpr int kExitUsage = 2;

// Help goes to `out`, every error as one line to `err`. Returns the exit status.
int RunCommand(const ParsedArguments& arguments, std::ostream& out, std::ostream& err);

// Writes text to standard output; a write error (a full disk, a closed pipe) is one
// line naming `what`, and kExitFileError. Otherwise kExitOk.
int WriteToStandardOutput(std::string_view text, std::string_view what, std::ostream& out,
                          std::ostream& err);

}  // namespace quimbel
