// Finding a clip by name, without regard to case.
#include <gtest/gtest.h>

#include <string>

#include "clip_name_param.h"
#include "sequencer/key_table.h"
#include "sounds/clip_set.h"

namespace quimbel {
namespace {

// The stored clip whose image is exactly this span, or "" if none.
std::string StoredNameOf(std::span<const std::uint8_t> image) {
  for (const NamedClip& clip : AllClips()) {
    // Compares address and length, not bytes, so two clips with equal content would still be told
    // apart, and a copy of a clip's bytes would match none.
    if (clip.image.data() == image.data() && clip.image.size() == image.size()) return clip.name;
  }
  return "";
}

struct LookupCase {
  const char* asked;
  const char* found;  // "" for no clip
};

class ClipLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(ClipLookup, FindsTheStoredClip) {
  const auto image = FindClip(GetParam().asked);
  EXPECT_EQ(StoredNameOf(image), GetParam().found);
  // A span that matches no stored clip also gives "" above, so this check tells a truly empty
  // result from a non-empty one that points elsewhere.
  EXPECT_EQ(image.empty(), std::string(GetParam().found).empty());
}

// Test names must be unique: "s0 " becomes s0_, " s0" becomes _s0 and the empty name becomes
// Empty, while "s0" and "S0" differ by case.
INSTANTIATE_TEST_SUITE_P(Names, ClipLookup,
                         ::testing::Values(LookupCase{"s0", "S0"}, LookupCase{"S0", "S0"},
                                           LookupCase{"sF", "SF"}, LookupCase{"ksf", "KSF"},
                                           LookupCase{"Ks9", "KS9"}, LookupCase{"sg", ""},
                                           LookupCase{"ks", ""}, LookupCase{"", ""},
                                           LookupCase{"s0 ", ""}, LookupCase{" s0", ""},
                                           LookupCase{"s", ""}, LookupCase{"kss0", ""},
                                           LookupCase{"s00", ""}),
                         [](const auto& info) { return ClipNameParam(info.param.asked); });

TEST(ClipLookup, EveryKeyTableNameFindsItsOwnClip) {
  for (const KeyRow& row : KeyTable) {
    for (ToneSet set : {ToneSet::Long, ToneSet::Short}) {
      const std::string_view name = ClipName(row, set);
      std::string upper(name);
      // toupper is undefined for a negative char other than EOF, hence the cast to unsigned char
      // first.
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      EXPECT_EQ(StoredNameOf(FindClip(name)), upper) << name;
    }
  }
}

}  // namespace
}  // namespace quimbel
