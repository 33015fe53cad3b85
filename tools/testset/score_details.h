// What the score adds to its table when a set has trials, speech or sweeps to draw:
// each case's share over its trials, talk-off as false keys per hour of speech, and the
// sweeps as panels of a picture with the profile's limits.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/testset/error_rates.h"
#include "tools/testset/manifest.h"
#include "tools/testset/profile.h"
#include "tools/testset/scorer.h"
#include "tools/testset/sweep_plot.h"

namespace quimbel::testset {

// The false keys in the talk-off files the decoder's output has a line for, and their
// rate per hour of speech; no rate without such files.
struct TalkOff {
  int false_keys = 0;
  double seconds = 0;
  int files = 0;
  std::optional<Interval> rate;
};
TalkOff TalkOffOf(std::span<const ManifestRow> manifest, const DecodedKeys& decoded);

// The shares of the cases with trials, then the false keys per hour of the talk-off
// files the decoder's output has a line for; empty when there is neither.
std::string ScoreDetails(std::span<const ManifestRow> manifest, const DecodedKeys& decoded);

// One panel per swept parameter with two values or more: the share of its files decoded
// exactly as sent, at each value over every key and trial, and the profile's limits
// for it where the profile gives them.
std::vector<SweepPanel> SweepPanels(std::span<const ManifestRow> manifest,
                                    const DecodedKeys& decoded, const Profile* profile);

// The profile a set's description names, or nullptr.
const Profile* ProfileOfDescription(std::string_view description);

}  // namespace quimbel::testset
