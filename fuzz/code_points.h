// Untrusted bytes turned into code points the way an edit box receives text: every
// ill-formed part becomes U+FFFD, so any input yields some text.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace quimbel::fuzz {

inline constexpr char32_t kReplacement = 0xfffd;

// Each maximal ill-formed subpart (as Unicode recommends) becomes one U+FFFD.
std::u32string DecodeUtf8Lenient(std::string_view bytes);

// A lone surrogate becomes U+FFFD, or stays as its own value when asked to, as some
// toolkits keep it.
std::u32string DecodeUtf16(std::span<const char16_t> units, bool keep_lone_surrogates);

// Code points that are not surrogates and at most U+10FFFF.
std::string EncodeUtf8(std::u32string_view text);

}  // namespace quimbel::fuzz
