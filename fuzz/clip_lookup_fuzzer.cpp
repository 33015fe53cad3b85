// Any bytes as a clip name: the lookup finds nothing, or the one clip whose stored name
// is the same without regard to case, with the size of its set.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "sounds/clip_set.h"

namespace quimbel::fuzz {
namespace {

constexpr std::size_t kLongClipBytes = 3244;
constexpr std::size_t kShortClipBytes = 2444;

std::string AsciiUpper(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

}  // namespace
}  // namespace quimbel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quimbel;
  using namespace quimbel::fuzz;
  const std::string_view name(reinterpret_cast<const char*>(data), size);
  const std::span<const std::uint8_t> clip = FindClip(name);

  const std::string upper = AsciiUpper(name);
  const bool long_name = upper.size() == 2 && upper[0] == 'S' && IsHexDigit(upper[1]);
  const bool short_name = upper.size() == 3 && upper.starts_with("KS") && IsHexDigit(upper[2]);
  if (!long_name && !short_name) {
    Require(clip.empty(), "only the 32 names find a clip");
    return 0;
  }
  Require(clip.size() == (long_name ? kLongClipBytes : kShortClipBytes), "size of the set");
  const NamedClip* found = nullptr;
  for (const NamedClip& stored : AllClips()) {
    if (stored.image.data() == clip.data()) found = &stored;
  }
  Require(found != nullptr, "the image is one of the stored clips");
  Require(found->name == upper, "the stored name matches without regard to case");
  return 0;
}
