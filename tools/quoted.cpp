#include "tools/quoted.h"

#include <cstdint>

namespace quimbel {

namespace {

void AppendEscaped(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (const char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      out.push_back(c);
    } else {
      out += "\\x";
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0xF]);
    }
  }
}

}  // namespace

std::string Quoted(std::string_view text) {
  std::string out = "'";
  if (text.size() <= kQuotedMost) {
    AppendEscaped(out, text);
    return out + "'";
  }
  AppendEscaped(out, text.substr(0, kQuotedEnds));
  out += "'...'";
  AppendEscaped(out, text.substr(text.size() - kQuotedEnds));
  return out + "' (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace quimbel
