#pragma once

#include <string>
#include <string_view>

namespace quimbel {

// The text in single quotes, every byte that is not printable ASCII as \xNN, so that
// a message naming a user's argument or path stays on one printable line.
std::string Quoted(std::string_view text);

}  // namespace quimbel
