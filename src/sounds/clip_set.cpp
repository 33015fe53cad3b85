#include "sounds/clip_set.h"

#include <algorithm>
#include <cctype>

#include "sounds/clip_generator.h"

namespace quimbel {

namespace {

std::string StoredName(std::string_view clip_name) {
  std::string name(clip_name);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

std::vector<NamedClip> BuildAll() {
  std::vector<NamedClip> clips;
  for (ToneSet set : {ToneSet::Long, ToneSet::Short}) {
    for (const KeyRow& row : KeyTable) {
      clips.push_back({StoredName(ClipName(row, set)), GenerateClip(row.low_hz, row.high_hz, set)});
    }
  }
  return clips;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) ==
           std::toupper(static_cast<unsigned char>(y));
  });
}

}  // namespace

const std::vector<NamedClip>& AllClips() {
  static const std::vector<NamedClip> clips = BuildAll();
  return clips;
}

std::span<const std::uint8_t> FindClip(std::string_view name) {
  for (const NamedClip& clip : AllClips()) {
    if (SameIgnoringCase(clip.name, name)) return clip.image;
  }
  return {};
}

}  // namespace quimbel
