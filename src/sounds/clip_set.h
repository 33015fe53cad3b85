// The 32 tone clips, two for each key of the key table, built once before first use
// and never changed.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quimbel {

struct NamedClip {
  std::string name;  // as stored: "S0" … "SF", "KS0" … "KSF"
  std::vector<std::uint8_t> image;
};

// Long clips in key-table order, then Short clips.
const std::vector<NamedClip>& AllClips();

// The whole image of the clip of that name, matched without regard to case; empty if
// the name is not one of the 32.
std::span<const std::uint8_t> FindClip(std::string_view name);

}  // namespace quimbel
