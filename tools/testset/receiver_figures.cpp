/*
 * Derives data-sheet figures for a decoder, the frequency bands and the twist it copes with, from
 * what it read in the files of a test set. FiguresOf sorts manifest rows into sweeps, one per
 * nominal tone and one for twist, and Count folds each file into the Step at its value. Band and
 * Twist walk these steps to find how far the decoder keeps working, and judge them against the
 * profile. FiguresReport only words the result. The walks rely on the map keeping its values in
 * rising order.
 */
#include "tools/testset/receiver_figures.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "sequencer/key_table.h"
#include "tools/testset/case_names.h"

namespace quimbel::testset {

namespace {

// What a decoder made of every file at one value of a sweep.
struct Step {
  // Both flags start true and can only turn false, so a single file decides for its whole step.
  // They are not opposites: a wrong key, or one file decoded and another not, leaves both false.
  bool all_as_sent = true;
  bool all_none = true;
};
using Steps = std::map<double, Step>;

// The whole text must be a number. Empty text, as in rows where nothing is swept, gives nothing,
// and FiguresOf skips the row.
std::optional<double> ValueOf(const std::string& text) {
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

// A file that `decoded` does not list is different from one with no key: it clears both flags, so
// a missing result counts neither as a decoded key nor as a refusal.
void Count(Step& step, const ManifestRow& row, const DecodedKeys& decoded) {
  const auto line = decoded.find(row.file);
  const std::optional<std::string> keys =
      line == decoded.end() ? std::nullopt : std::optional(KeysRead(line->second));
  step.all_as_sent = step.all_as_sent && keys == row.keys;
  step.all_none = step.all_none && keys && keys->empty();
}

// The furthest value from none, walking outward from it, up to which every step holds.
template <typename Holds>
std::optional<double> Reach(const std::vector<std::pair<double, Step>>& outward, Holds holds) {
  std::optional<double> reached;
  for (const auto& [value, step] : outward) {
    // The first failure ends the walk, so a success beyond a gap does not count: if 0, 0.5 and 1.5
    // hold but 1 does not, the result is 0.5. If the first step fails there is no result.
    if (!holds(step)) break;
    reached = value;
  }
  return reached;
}

// The steps on one side of none, nearest first (none itself on both sides).
std::vector<std::pair<double, Step>> OneSide(const Steps& steps, bool above) {
  std::vector<std::pair<double, Step>> side;
  for (const auto& entry : steps) {
    if (above ? entry.first >= 0 : entry.first <= 0) side.push_back(entry);
  }
  // The map gives -2, -1, 0; the walk outward needs 0, -1, -2.
  if (!above) std::reverse(side.begin(), side.end());
  return side;
}

// Deviation counts by size, so one limit serves both sides. With limits of 1.5 and 3.5 %, a step
// at -1.5 must be all as sent and one at 3.5 must give no key, while 2.5 lies between them and may
// go either way. One failing step is enough for NotMet.
Verdict BandVerdict(const Steps& steps, const Profile* profile) {
  if (!profile || (!profile->frequency_accept_pct && !profile->frequency_reject_pct)) {
    return Verdict::NotDecided;
  }
  for (const auto& [value, step] : steps) {
    const double magnitude = std::abs(value);
    if (Within(magnitude, profile->frequency_accept_pct, Side::AtMost) && !step.all_as_sent) {
      return Verdict::NotMet;
    }
    if (Within(magnitude, profile->frequency_reject_pct, Side::AtLeast) && !step.all_none) {
      return Verdict::NotMet;
    }
  }
  return Verdict::Met;
}

BandFigure Band(int tone_hz, const Steps& steps, const Profile* profile) {
  BandFigure band;
  band.tone_hz = tone_hz;
  const auto below = OneSide(steps, false);
  const auto above = OneSide(steps, true);
  const auto as_sent = [](const Step& step) { return step.all_as_sent; };
  const auto none = [](const Step& step) { return step.all_none; };
  band.accepted_below_pct = Reach(below, as_sent);
  band.accepted_above_pct = Reach(above, as_sent);
  // The same walk run inward from the far end, which finds the step nearest zero from which
  // everything further out gives no key. If -4 and -3.5 give none but -3 is decoded, the result is
  // -3.5.
  band.refused_below_pct = Reach({below.rbegin(), below.rend()}, none);
  band.refused_above_pct = Reach({above.rbegin(), above.rend()}, none);
  band.verdict = BandVerdict(steps, profile);
  return band;
}

// Values are the high tone's level over the low one's, so the side with the high tone weaker is
// negative. The step at 0 belongs to both sides, and a failure there shows in both figures.
TwistFigure Twist(bool high_stronger, const Steps& steps, const Profile* profile) {
  TwistFigure twist;
  twist.high_stronger = high_stronger;
  const auto side = OneSide(steps, high_stronger);
  twist.accepted_db = Reach(side, [](const Step& step) { return step.all_as_sent; });
  if (profile) {
    twist.limit = high_stronger ? profile->twist_accept_high_db : profile->twist_accept_low_db;
  }
  // Without a profile, or where it gives no limit on this side, the figure keeps its measured
  // reach and the verdict it was created with.
  if (!twist.limit) return twist;
  twist.verdict = Verdict::Met;
  // Looks at every step of the side, not only up to the reach. The values keep their sign here, so
  // the low limit, such as -8, is a lower bound and the high one, such as 4, an upper bound.
  for (const auto& [value, step] : side) {
    if (Within(value, twist.limit, high_stronger ? Side::AtMost : Side::AtLeast) &&
        !step.all_as_sent) {
      twist.verdict = Verdict::NotMet;
    }
  }
  return twist;
}

std::string WithSign(std::optional<double> value, std::string_view unit) {
  if (!value) return "none";
  // Three decimals hide the rounding noise of binary fractions, as in a computed centre. A small
  // negative such as -0.0004 rounds to minus zero, which the test against 0 below replaces with a
  // plain 0 without a sign.
  const double rounded = std::round(*value * 1000) / 1000;
  return (rounded > 0 ? "+" : "") + Decimal(rounded == 0 ? 0 : rounded) + " " + std::string(unit);
}

std::string BandLimits(const Profile& profile) {
  std::string text;
  if (const auto& accept = profile.frequency_accept_pct) {
    text += std::string("a key within ") + (accept->inclusive ? "" : "less than ") + "±" +
            Decimal(accept->value) + " %";
  }
  if (const auto& reject = profile.frequency_reject_pct) {
    text += std::string(text.empty() ? "" : ", ") + "none " +
            (reject->inclusive ? "from " : "beyond ") + "±" + Decimal(reject->value) + " %";
  }
  return text;
}

// Reads the limit without testing it, so the caller must have checked that there is one, as
// FiguresReport does.
std::string TwistLimit(const TwistFigure& twist) {
  const Limit& limit = *twist.limit;
  const std::string bound = twist.high_stronger ? (limit.inclusive ? "up to " : "below ")
                                                : (limit.inclusive ? "down to " : "above ");
  return "a key " + bound + WithSign(limit.value, "dB");
}

std::string Line(const std::string& figure, const std::string& value, const std::string& limit,
                 Verdict verdict) {
  return "  " + figure + ": " + value + "; limit: " + (limit.empty() ? "none" : limit) + "; " +
         std::string(VerdictName(verdict)) + "\n";
}

}  // namespace

std::string_view VerdictName(Verdict verdict) {
  switch (verdict) {
    case Verdict::Met:
      return "met";
    case Verdict::NotMet:
      return "not met";
    case Verdict::NotDecided:
      break;
  }
  return "not decided";
}

// The ends carry their signs, so their mean is the offset of the band: -2 and 2.5 give 0.25. With
// either end missing there is no centre.
std::optional<double> BandFigure::CentrePct() const {
  if (!accepted_below_pct || !accepted_above_pct) return std::nullopt;
  return (*accepted_below_pct + *accepted_above_pct) / 2;
}

ReceiverFigures FiguresOf(std::span<const ManifestRow> manifest, const DecodedKeys& decoded,
                          const Profile* profile) {
  std::map<int, Steps> tones;
  Steps twists;
  for (const ManifestRow& row : manifest) {
    const auto value = ValueOf(row.value);
    if (!value) continue;
    if (row.impairment == Impairment::Twist) {
      Count(twists[*value], row, decoded);
      continue;
    }
    const bool group = row.parameter == "low" || row.parameter == "high";
    // Only a single key identifies the tone that was moved, and the size must be tested before the
    // first character is read. Rows that vary both tones at once belong to no one band and are
    // left out.
    if (row.impairment != Impairment::Frequency || !group || row.keys.size() != 1) continue;
    const KeyRow* key = FindKey(static_cast<unsigned char>(row.keys[0]));
    if (!key) continue;
    // Keys that share a tone share its sweep: "1", "2" and "3" with the low tone moved all count
    // under 697 Hz, while "1" with the high tone moved counts under 1209 Hz. A step therefore
    // holds only if it does so for all of them.
    Count(tones[row.parameter == "low" ? key->low_hz : key->high_hz][*value], row, decoded);
  }
  ReceiverFigures figures;
  for (const auto& [tone_hz, steps] : tones) figures.bands.push_back(Band(tone_hz, steps, profile));
  // Both figures come from the same sweep, each taking its own side of zero; with no twist rows
  // the list stays empty.
  if (!twists.empty()) {
    figures.twists = {Twist(false, twists, profile), Twist(true, twists, profile)};
  }
  return figures;
}

std::string FiguresReport(const ReceiverFigures& figures, const Profile* profile) {
  // A manifest without usable sweeps gets no section at all, not even the heading.
  if (figures.bands.empty() && figures.twists.empty()) return "";
  std::string text = "\nData-sheet figures (profile " +
                     (profile ? std::string(profile->name) : std::string("unknown")) + "):\n";
  for (const BandFigure& band : figures.bands) {
    // If only one side has a refusal, the other is written as "none"; the separate wording is for
    // a tone refused on neither side.
    const std::string refused = band.refused_below_pct || band.refused_above_pct
                                    ? "no key from " + WithSign(band.refused_below_pct, "%") +
                                          " and " + WithSign(band.refused_above_pct, "%")
                                    : "no key at no step";
    text += Line(std::to_string(band.tone_hz) + " Hz band",
                 "decoded from " + WithSign(band.accepted_below_pct, "%") + " to " +
                     WithSign(band.accepted_above_pct, "%") + ", centre " +
                     WithSign(band.CentrePct(), "%") + ", " + refused,
                 profile ? BandLimits(*profile) : "", band.verdict);
  }
  for (const TwistFigure& twist : figures.twists) {
    text += Line(twist.high_stronger ? "twist, high tone stronger" : "twist, high tone weaker",
                 "decoded to " + WithSign(twist.accepted_db, "dB"),
                 twist.limit ? TwistLimit(twist) : "", twist.verdict);
  }
  return text;
}

}  // namespace quimbel::testset
