#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quimbel {

// The most bytes of a text that a message shows. A longer text is shown by its first
// and last kQuotedEnds bytes, so that a path keeps its file name.
inline constexpr std::size_t kQuotedMost = 64;
inline constexpr std::size_t kQuotedEnds = kQuotedMost / 2;

// The text in single quotes, every byte that is not printable ASCII as \xNN, so that
// a message naming a user's argument or path stays on one printable line. A text of
// more than kQuotedMost bytes is cut in the middle, with a mark and its length:
// 'first 32 bytes'...'last 32 bytes' (100000 bytes).
std::string Quoted(std::string_view text);

}  // namespace quimbel
