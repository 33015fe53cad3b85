// Any bytes, read as UTF-8 or as UTF-16, become the key string of a freshly started
// program; " OK " is pressed and the player runs for a bounded stretch of simulated
// time. The length it counts must be the number of code points throughout.
//
// First byte: bit 0 UTF-16 (little-endian) instead of UTF-8, bit 1 repeat ticked,
// bit 2 "100 ms" instead of "50 ms", bit 3 lone surrogates kept instead of replaced.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "code_points.h"
#include "fuzz_check.h"
#include "sequencer/simulated_session.h"
#include "support/headless_window_test_access.h"

namespace quimbel::fuzz {
namespace {

// Enough for dozens of key steps even at "100 ms", and for a few repeats.
constexpr Millis kPlayFor = 8000;

class CountingClipPlayer final : public ClipPlayer {
 public:
  void Play(std::string_view clip_name, SteadyClock::time_point) override {
    Require(clip_name.size() == 2 || clip_name.size() == 3, "clip name of a key");
    ++starts;
  }
  void Plan(SteadyClock::time_point, SteadyClock::time_point,
            std::span<const PlannedStart> planned) override {
    for (const PlannedStart& start : planned) {
      Require(start.clip_name.size() == 2 || start.clip_name.size() == 3, "planned clip of a key");
    }
  }
  int starts = 0;
};

std::size_t Utf16Length(std::span<const char16_t> units) {
  std::size_t pairs = 0;
  for (std::size_t i = 0; i + 1 < units.size(); ++i) {
    if (units[i] >= 0xd800 && units[i] <= 0xdbff && units[i + 1] >= 0xdc00 &&
        units[i + 1] <= 0xdfff) {
      ++pairs;
      ++i;
    }
  }
  return units.size() - pairs;
}

std::u32string Decode(std::uint8_t flags, std::string_view bytes) {
  if ((flags & 1) == 0) {
    std::u32string text = DecodeUtf8Lenient(bytes);
    if (EncodeUtf8(text) == bytes) {
      std::size_t leads = 0;
      for (const char b : bytes) leads += (static_cast<unsigned char>(b) & 0xc0) != 0x80;
      Require(text.size() == leads, "well-formed UTF-8 has one code point per lead byte");
    }
    return text;
  }
  std::vector<char16_t> units(bytes.size() / 2);
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  }
  std::u32string text = DecodeUtf16(units, (flags & 8) != 0);
  Require(text.size() == Utf16Length(units), "one code point per unit or surrogate pair");
  return text;
}

void RequireCounted(SimulatedSession& session, std::size_t code_points) {
  const SequencerState& state = session.Player().State();
  Require(state.KeyCount == static_cast<std::int32_t>(code_points), "KeyCount counts code points");
  Require(HeadlessWindowTestAccess::CaptionOf(session.Window(), Caption::Label3) ==
              std::to_string(code_points),
          "Label3 shows the length");
}

}  // namespace
}  // namespace quimbel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quimbel;
  using namespace quimbel::fuzz;
  if (size == 0) return 0;
  const std::uint8_t flags = data[0];
  const std::u32string text =
      Decode(flags, std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));

  CountingClipPlayer sound;
  SimulatedSession session(sound);
  session.Window().SetRepeat((flags & 2) != 0);
  session.Window().ChooseToneSet((flags & 4) != 0);
  session.Window().SetKeyText(text);
  RequireCounted(session, text.size());

  session.Player().Button17Click();
  RequireCounted(session, text.size());
  session.Loop().RunUntil(kPlayFor);
  RequireCounted(session, text.size());

  const SequencerState& state = session.Player().State();
  Require(state.KeyIndex >= 0 && state.KeyIndex <= state.KeyCount, "KeyIndex within the text");
  const bool timers = session.Window().Timer1().Enabled() || session.Window().Timer2().Enabled();
  Require(state.Playing == timers, "a timer runs exactly while playing");
  Require(sound.starts <= static_cast<int>(kPlayFor / 100), "at most one clip per step");
  return 0;
}
