/*
 * Checks the key table and StartTone against expected values written out by hand. A recording
 * player stands in for the sound, so a test can see which clips were started and for what moment.
 * One parameterized suite runs over the sixteen keys, another over characters that must find no
 * row and start nothing, and a single test looks at the table as a whole.
 */
#include "sequencer/key_table.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "sequencer/start_tone.h"
#include "support/recording_clip_player.h"

namespace quimbel {
namespace {

using testing::RecordingClipPlayer;

// Differs from a default time point, so a moment lost on the way to the player would show.
const SteadyClock::time_point kMoment{std::chrono::milliseconds(1234)};

struct KeyCase {
  char32_t key;
  const char* long_clip;
  const char* short_clip;
  const char* button;
  int low_hz;
  int high_hz;
};

// Clips end in a hexadecimal digit, with * as e and # as f. Each key pairs one of four low row
// tones with one of four high column tones: 5 is 770 and 1336 Hz.
constexpr KeyCase kKeys[] = {
    {U'0', "s0", "ks0", "Button0", 941, 1336},  {U'1', "s1", "ks1", "Button1", 697, 1209},
    {U'2', "s2", "ks2", "Button2", 697, 1336},  {U'3', "s3", "ks3", "Button3", 697, 1477},
    {U'4', "s4", "ks4", "Button4", 770, 1209},  {U'5', "s5", "ks5", "Button5", 770, 1336},
    {U'6', "s6", "ks6", "Button6", 770, 1477},  {U'7', "s7", "ks7", "Button7", 852, 1209},
    {U'8', "s8", "ks8", "Button8", 852, 1336},  {U'9', "s9", "ks9", "Button9", 852, 1477},
    {U'A', "sa", "ksa", "Button13", 697, 1633}, {U'B', "sb", "ksb", "Button14", 770, 1633},
    {U'C', "sc", "ksc", "Button15", 852, 1633}, {U'D', "sd", "ksd", "Button16", 941, 1633},
    {U'*', "se", "kse", "Button10", 941, 1209}, {U'#', "sf", "ksf", "Button12", 941, 1477},
};

class EveryKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(EveryKey, StartsItsOwnClipFromEachSetAtTheMomentGiven) {
  const KeyCase& c = GetParam();
  RecordingClipPlayer sound;
  StartTone(sound, c.key, ToneSet::Long, kMoment);
  // Starting 1 ms later tells the two starts apart, so swapped or shared moments fail.
  StartTone(sound, c.key, ToneSet::Short, kMoment + std::chrono::milliseconds(1));
  EXPECT_EQ(sound.Clips(), (std::vector<std::string>{c.long_clip, c.short_clip}));
  // Must be an ASSERT: the lines below index both entries and would read past the end if one were
  // absent.
  ASSERT_EQ(sound.starts.size(), 2u);
  EXPECT_EQ(sound.starts[0].moment, kMoment);
  EXPECT_EQ(sound.starts[1].moment, kMoment + std::chrono::milliseconds(1));
}

TEST_P(EveryKey, RowHoldsButtonAndStandardFrequencyPair) {
  const KeyCase& c = GetParam();
  const KeyRow* row = FindKey(c.key);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->button, c.button);
  EXPECT_EQ(row->low_hz, c.low_hz);
  EXPECT_EQ(row->high_hz, c.high_hz);
}

INSTANTIATE_TEST_SUITE_P(KeyTable, EveryKey, ::testing::ValuesIn(kKeys));

// Sets drop repeated values, so in a table of sixteen rows a single clip used twice would leave 31
// instead of 32.
TEST(KeyTable, HasSixteenDistinctKeysButtonsAndClips) {
  std::set<char> keys;
  std::set<std::string_view> buttons, clips;
  for (const KeyRow& row : KeyTable) {
    keys.insert(row.key);
    buttons.insert(row.button);
    clips.insert(row.long_clip);
    clips.insert(row.short_clip);
  }
  EXPECT_EQ(keys.size(), 16u);
  EXPECT_EQ(buttons.size(), 16u);
  EXPECT_EQ(clips.size(), 32u);
  EXPECT_EQ(buttons.count("Button11"), 0u);
}

class NonKey : public ::testing::TestWithParam<char32_t> {};

TEST_P(NonKey, StartsNothingInEitherSet) {
  RecordingClipPlayer sound;
  StartTone(sound, GetParam(), ToneSet::Long, kMoment);
  StartTone(sound, GetParam(), ToneSet::Short, kMoment);
  EXPECT_TRUE(sound.starts.empty());
  EXPECT_EQ(FindKey(GetParam()), nullptr);
}

// Lowercase letters are not keys at this level. 0x130 and 0x131 have the low bytes of '0' and '1',
// so cutting the character down to a char before the lookup would wrongly find a row.
INSTANTIATE_TEST_SUITE_P(StartTone, NonKey,
                         ::testing::Values(U'a', U'b', U'c', U'd', U'E', U'F', U'e', U'f', U' ',
                                           U'$', U'\t', U'\0', char32_t{0x7f}, U'é',
                                           char32_t{0x1F600}, char32_t{0x130} /* İ */,
                                           char32_t{0xFF10} /* fullwidth 0 */,
                                           char32_t{0x100 + '1'}));

}  // namespace
}  // namespace quimbel
