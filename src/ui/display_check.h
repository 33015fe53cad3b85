#pragma once

#include <optional>
#include <string>

namespace quimbel {

// Why the X display the program would open cannot be used, or nothing when it can (or
// when another window system is chosen). Checked before the application object is made,
// since Qt aborts when its only window system cannot be reached.
std::optional<std::string> DisplayProblem(int argc, char** argv);

}  // namespace quimbel
