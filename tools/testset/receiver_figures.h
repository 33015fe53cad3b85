// The figures a receiver's data sheet gives, read from what a decoder made of a set's
// sweeps, each beside the profile's limit and whether the receiver meets it. Read from
// the fine sweep they are the receiver's to its steps; from the coarse tables, to theirs.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/testset/manifest.h"
#include "tools/testset/profile.h"
#include "tools/testset/scorer.h"

namespace quimbel::testset {

// Not decided: the profile gives no limit for the figure, or the set names no profile.
enum class Verdict { Met, NotMet, NotDecided };
std::string_view VerdictName(Verdict verdict);

// One tone's recognition band, from its group's deviation alone: every step from the
// nominal frequency out to each edge decoded as sent on every key with the tone, and
// every step from where refusal starts outward decoded as no key.
struct BandFigure {
  int tone_hz = 0;
  std::optional<double>
      accepted_below_pct;  // the band's lower edge, <= 0; none if not even the first step
  std::optional<double> accepted_above_pct;  // its upper edge, >= 0
  std::optional<double> refused_below_pct;   // no key from here down; none if not at the last step
  std::optional<double> refused_above_pct;
  Verdict verdict = Verdict::NotDecided;
  // Halfway between the edges.
  std::optional<double> CentrePct() const;
};

// The twist taken one way: every step from none out to `accepted_db` decoded as sent on
// every key.
struct TwistFigure {
  bool high_stronger = false;  // positive twist, the high tone over the low
  std::optional<double> accepted_db;
  std::optional<Limit> limit;
  Verdict verdict = Verdict::NotDecided;
};

struct ReceiverFigures {
  std::vector<BandFigure> bands;  // the tones the set deviates, low to high
  std::vector<TwistFigure>
      twists;  // the high tone weaker, then stronger; none without a twist table
};

// From the frequency rows of one group (parameter low or high) and the twist rows.
ReceiverFigures FiguresOf(std::span<const ManifestRow> manifest, const DecodedKeys& decoded,
                          const Profile* profile);

// One line per figure: the receiver's value, the limit and the verdict; empty when the
// set has no sweep to read figures from.
std::string FiguresReport(const ReceiverFigures& figures, const Profile* profile);

}  // namespace quimbel::testset
