// Strict UTF-8 decoding of a command-line argument into code points.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

namespace quimbel {

// Where the first byte that does not belong to well-formed UTF-8 sits.
struct Utf8Error {
  std::size_t offset;
  bool operator==(const Utf8Error&) const = default;
};

// Rejects stray continuation bytes, truncated sequences, overlong forms, surrogates and
// values above U+10FFFF. Defined for every input; throws nothing but std::bad_alloc.
std::variant<std::u32string, Utf8Error> DecodeUtf8(std::string_view bytes);

}  // namespace quimbel
