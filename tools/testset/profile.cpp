/*
 * Keeps the list of receiver profiles, finds one by name and writes its limits out for a reader.
 * LimitsText passes each optional limit to Line with two phrasings, one for a bound that includes
 * its value and one for a bound that does not, and Line picks between them or says that the source
 * gives none. Statements that hold for every profile, on noise, speech and the nominal signal, are
 * added as fixed text.
 */
#include "tools/testset/profile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

#include "tools/testset/profiles/profiles.h"
#include "tools/testset/sweeps.h"

namespace quimbel::testset {

namespace {

// The first entry is what DefaultProfile() returns, so the order matters. Addresses are held, not
// copies, so this list does not depend on the profiles of other source files being initialised
// before it.
constexpr std::array<const Profile*, 3> kProfiles{&kQ24AttProfile, &kQ24NttProfile, &kEtsiProfile};

// The name the AT&T column had when it was the only profile.
constexpr std::string_view kOldDefaultName = "q24";

// to_chars gives the shortest text that reads back as the same value, so 40 comes out as "40" and
// 1.5 as "1.5". The longest such text of a double fits in 32 characters, so the result is not
// tested.
std::string Number(double value) {
  std::array<char, 32> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
  return std::string(text.data(), result.ptr);
}

// "40 ms or more", "over 40 ms", with the source on the next line.
std::string Line(std::string_view what, const std::optional<Limit>& limit, std::string_view unit,
                 std::string_view inclusive, std::string_view exclusive) {
  std::string line = "  " + std::string(what) + ": ";
  if (!limit) return line + "no value in this source, so either way\n";
  const std::string value = Number(limit->value) + " " + std::string(unit);
  const std::string_view words = limit->inclusive ? inclusive : exclusive;
  // The value replaces the '#': "# or more" with 40 ms becomes "40 ms or more". Every phrase must
  // hold one, or `at + 1` would wrap to 0 and the phrase would be written twice, around the value.
  const std::size_t at = words.find('#');
  line += std::string(words.substr(0, at)) + value + std::string(words.substr(at + 1));
  return line + "\n      " + std::string(limit->source) + "\n";
}

}  // namespace

const Profile& DefaultProfile() { return *kProfiles.front(); }

// Names match exactly, case included. The old name is not a profile's own, so it has to be tried
// apart from the list.
const Profile* FindProfile(std::string_view name) {
  if (name == kOldDefaultName) return &DefaultProfile();
  for (const Profile* profile : kProfiles) {
    if (profile->name == name) return profile;
  }
  return nullptr;
}

std::span<const Profile* const> AllProfiles() { return kProfiles; }

std::string LimitsText(const Profile& p) {
  std::string text = std::string(p.name) + ": " + std::string(p.title) + "\n";
  text +=
      Line("frequency deviation, a key", p.frequency_accept_pct, "%", "within +-#", "under +-#");
  // For a "no key" limit, inclusive means that the value itself is already refused: 3.5 inclusive
  // reads "+-3.5 % or more", exclusive "beyond +-3.5 %".
  text +=
      Line("frequency deviation, no key", p.frequency_reject_pct, "%", "+-# or more", "beyond +-#");
  text += Line("tone length, a key", p.tone_accept_ms, "ms", "# or more", "over #");
  text += Line("tone length, no key", p.tone_reject_ms, "ms", "# or less", "under #");
  text += Line("pause, two keys", p.pause_accept_ms, "ms", "# or more", "over #");
  text +=
      Line("interruption, still one key", p.interruption_bridged_ms, "ms", "# or less", "under #");
  text += Line("twist (high over low), a key from", p.twist_accept_low_db, "dB", "#", "over #");
  text += Line("twist (high over low), a key up to", p.twist_accept_high_db, "dB", "#", "under #");
  text += Line("level of each tone, a key from", p.level_accept_low_dbm, "dBm", "#", "over #");
  text += Line("level of each tone, a key up to", p.level_accept_high_dbm, "dBm", "#", "under #");
  // Two tones at 0 dBm0 each would peak at twice 22827, beyond full scale.
  const double loudest =
      *std::max_element(kSweeps.level_dbm0.values.begin(), kSweeps.level_dbm0.values.end());
  // The note appears only if the profile accepts a level above the loudest one in the sweep, to
  // explain why the test set does not go up to that limit.
  if (p.level_accept_high_dbm && p.level_accept_high_dbm->value > loudest) {
    text += "      not sent: two tones at " + Number(p.level_accept_high_dbm->value) +
            " dBm0 each would pass full scale; the loudest case is " + Number(loudest) +
            " dBm0 each tone\n";
  }
  text += Line("level of each tone, no key", p.level_reject_dbm, "dBm", "# or less", "under #");
  text +=
      "  white noise: no value in this source, so either way\n"
      "      receiver data sheets state their own: the MT8870D's -12 dB, noise in a 3 kHz "
      "band against the weaker tone; the CMX869's -10 dB in 300-3400 Hz\n";
  text +=
      "  speech (talk-off): never a key\n"
      "      this set's own rule: speech holds no key, so a key decoded in it is false\n";
  // The figures come from kNominal, so the text follows a change there; the claim that they lie
  // within every limit is fixed text and has to be checked by hand.
  text += "  the nominal signal (" + std::to_string(kNominal.tone_ms) + " ms tones, " +
          std::to_string(kNominal.pause_ms) + " ms pauses, " + Number(kNominal.level_dbm0) +
          " dBm0 each tone): always a key\n"
          "      this set's own rule: a common sender's signal, within every limit above\n";
  return text;
}

}  // namespace quimbel::testset
