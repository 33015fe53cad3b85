#include "tools/utf8.h"

#include <cstdint>

namespace quimbel {

namespace {

bool IsContinuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

std::variant<std::u32string, Utf8Error> DecodeUtf8(std::string_view bytes) {
  std::u32string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<std::uint8_t>(bytes[i]);
    std::size_t length = 0;
    char32_t value = 0;
    char32_t smallest = 0;  // below it the form is overlong
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    if ((lead & 0xE0) == 0xC0) {
      length = 2;
      value = lead & 0x1F;
      smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      value = lead & 0x0F;
      smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      value = lead & 0x07;
      smallest = 0x10000;
    } else {
      return Utf8Error{i};
    }
    for (std::size_t k = 1; k < length; ++k) {
      if (i + k >= bytes.size() || !IsContinuation(static_cast<std::uint8_t>(bytes[i + k]))) {
        return Utf8Error{i};
      }
      value = (value << 6) | (static_cast<std::uint8_t>(bytes[i + k]) & 0x3F);
    }
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
      return Utf8Error{i};
    }
    out.push_back(value);
    i += length;
  }
  return out;
}

}  // namespace quimbel
