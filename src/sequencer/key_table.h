// The sixteen DTMF keys: the only place that knows their characters, key buttons,
// clip names and frequency pairs (ITU-T Q.23).
#pragma once

#include <array>
#include <string_view>

namespace quimbel {

// Which of the two clip sets a tone is played from.
enum class ToneSet {
  Long,   // "s" + digit: 100 ms tone in a 200 ms clip
  Short,  // "ks" + digit: 50 ms tone in a 150 ms clip
};

struct KeyRow {
  char key;
  std::string_view button;  // object name of the keypad button whose caption is the key
  std::string_view long_clip;
  std::string_view short_clip;
  int low_hz;
  int high_hz;
};

inline constexpr std::array<KeyRow, 16> KeyTable{{
    {'0', "Button0", "s0", "ks0", 941, 1336},
    {'1', "Button1", "s1", "ks1", 697, 1209},
    {'2', "Button2", "s2", "ks2", 697, 1336},
    {'3', "Button3", "s3", "ks3", 697, 1477},
    {'4', "Button4", "s4", "ks4", 770, 1209},
    {'5', "Button5", "s5", "ks5", 770, 1336},
    {'6', "Button6", "s6", "ks6", 770, 1477},
    {'7', "Button7", "s7", "ks7", 852, 1209},
    {'8', "Button8", "s8", "ks8", 852, 1336},
    {'9', "Button9", "s9", "ks9", 852, 1477},
    {'A', "Button13", "sa", "ksa", 697, 1633},
    {'B', "Button14", "sb", "ksb", 770, 1633},
    {'C', "Button15", "sc", "ksc", 852, 1633},
    {'D', "Button16", "sd", "ksd", 941, 1633},
    {'*', "Button10", "se", "kse", 941, 1209},
    {'#', "Button12", "sf", "ksf", 941, 1477},
}};

// The row whose key is exactly this character (case matters), or nullptr.
const KeyRow* FindKey(char32_t character);

std::string_view ClipName(const KeyRow& row, ToneSet set);

}  // namespace quimbel
