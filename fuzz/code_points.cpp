#include "code_points.h"

namespace quimbel::fuzz {

namespace {

struct LeadByte {
  int length;          // bytes in the whole sequence, 0 if this byte cannot lead one
  unsigned char low;   // range of the second byte, which rules out overlong forms,
  unsigned char high;  // surrogates and values above U+10FFFF
};

LeadByte Lead(unsigned char b) {
  if (b >= 0xc2 && b <= 0xdf) return {2, 0x80, 0xbf};
  if (b == 0xe0) return {3, 0xa0, 0xbf};
  if (b == 0xed) return {3, 0x80, 0x9f};
  if (b >= 0xe1 && b <= 0xef) return {3, 0x80, 0xbf};
  if (b == 0xf0) return {4, 0x90, 0xbf};
  if (b >= 0xf1 && b <= 0xf3) return {4, 0x80, 0xbf};
  if (b == 0xf4) return {4, 0x80, 0x8f};
  return {0, 0, 0};
}

bool IsHighSurrogate(char16_t u) { return u >= 0xd800 && u <= 0xdbff; }
bool IsLowSurrogate(char16_t u) { return u >= 0xdc00 && u <= 0xdfff; }

}  // namespace

std::u32string DecodeUtf8Lenient(std::string_view bytes) {
  std::u32string text;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      text += b;
      ++i;
      continue;
    }
    const LeadByte lead = Lead(b);
    if (lead.length == 0) {
      text += kReplacement;
      ++i;
      continue;
    }
    char32_t c = b & (0x7f >> lead.length);
    int taken = 1;
    while (taken < lead.length && i + taken < bytes.size()) {
      const auto next = static_cast<unsigned char>(bytes[i + taken]);
      const unsigned char low = taken == 1 ? lead.low : 0x80;
      const unsigned char high = taken == 1 ? lead.high : 0xbf;
      if (next < low || next > high) break;
      c = (c << 6) | (next & 0x3f);
      ++taken;
    }
    text += taken == lead.length ? c : kReplacement;
    i += static_cast<std::size_t>(taken);
  }
  return text;
}

std::u32string DecodeUtf16(std::span<const char16_t> units, bool keep_lone_surrogates) {
  std::u32string text;
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    if (IsHighSurrogate(u) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
      text += 0x10000 + ((char32_t{u} - 0xd800) << 10) + (char32_t{units[i + 1]} - 0xdc00);
      ++i;
    } else if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
      text += keep_lone_surrogates ? char32_t{u} : kReplacement;
    } else {
      text += u;
    }
  }
  return text;
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string bytes;
  for (const char32_t c : text) {
    if (c < 0x80) {
      bytes += static_cast<char>(c);
    } else if (c < 0x800) {
      bytes += static_cast<char>(0xc0 | (c >> 6));
      bytes += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
      bytes += static_cast<char>(0xe0 | (c >> 12));
      bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
      bytes += static_cast<char>(0x80 | (c & 0x3f));
    } else {
      bytes += static_cast<char>(0xf0 | (c >> 18));
      bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
      bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
      bytes += static_cast<char>(0x80 | (c & 0x3f));
    }
  }
  return bytes;
}

}  // namespace quimbel::fuzz
