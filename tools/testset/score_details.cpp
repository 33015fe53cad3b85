/*
 * Turns decoder output into the extra text and the sweep panels that go with a score, matching
 * each manifest row to its decoded line by file name. A file without a line is treated in two
 * ways: talk-off leaves it out, so that its speech adds no hours, while a sweep counts it as not
 * decoded as sent. The profile serves only to mark limits on the panels, which are built without
 * one too.
 */
#include "tools/testset/score_details.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <optional>

#include "tools/testset/case_shares.h"
#include "tools/testset/error_rates.h"

namespace quimbel::testset {

namespace {

// The whole text must be a number: "2.5" is read, while "2.5ms", "+1" and an empty text give none.
std::optional<double> NumberIn(const std::string& text) {
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string TalkOffRate(std::span<const ManifestRow> manifest, const DecodedKeys& decoded) {
  const TalkOff talk_off = TalkOffOf(manifest, decoded);
  if (!talk_off.rate) return "";
  char text[200];
  std::snprintf(text, sizeof text,
                "Talk-off: %d false key%s in %.1f s of speech (%d files): %.1f per hour "
                "(95 %% interval %.1f-%.1f)\n",
                talk_off.false_keys, talk_off.false_keys == 1 ? "" : "s", talk_off.seconds,
                talk_off.files, talk_off.rate->value, talk_off.rate->low, talk_off.rate->high);
  return text;
}

// A limit on deviation holds in both directions, so 1.5 marks the axis at -1.5 and 1.5.
std::vector<double> Both(const std::optional<Limit>& limit) {
  if (!limit) return {};
  return {-limit->value, limit->value};
}

std::vector<double> One(const std::optional<Limit>& limit) {
  if (!limit) return {};
  return {limit->value};
}

std::vector<double> Joined(std::vector<double> a, const std::vector<double>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The profile's limits on the panel's axis.
void MarkLimits(SweepPanel& panel, Impairment impairment, const Profile& p) {
  switch (impairment) {
    case Impairment::Frequency:
      panel.accept_limits = Both(p.frequency_accept_pct);
      panel.reject_limits = Both(p.frequency_reject_pct);
      return;
    case Impairment::Tone:
      panel.accept_limits = One(p.tone_accept_ms);
      panel.reject_limits = One(p.tone_reject_ms);
      return;
    case Impairment::Pause:
      panel.accept_limits = One(p.pause_accept_ms);
      panel.reject_limits = One(p.interruption_bridged_ms);
      return;
    // Unlike frequency, the low and high limits are separate values, marked with the sign the
    // profile gives them.
    case Impairment::Twist:
      panel.accept_limits = Joined(One(p.twist_accept_low_db), One(p.twist_accept_high_db));
      return;
    case Impairment::Level:
      panel.accept_limits = Joined(One(p.level_accept_low_dbm), One(p.level_accept_high_dbm));
      panel.reject_limits = One(p.level_reject_dbm);
      return;
    default:
      return;  // no profile gives a limit on the other axes
  }
}

}  // namespace

TalkOff TalkOffOf(std::span<const ManifestRow> manifest, const DecodedKeys& decoded) {
  TalkOff talk_off;
  for (const ManifestRow& row : manifest) {
    // The rate is a divisor below, so a row without a positive one is left out.
    if (row.impairment != Impairment::TalkOff || row.rate <= 0) continue;
    const auto line = decoded.find(row.file);
    if (line == decoded.end()) continue;
    ++talk_off.files;
    talk_off.seconds += static_cast<double>(row.samples) / row.rate;
    // Nothing was sent in speech, so every character of the line is a false key: "55" counts as
    // two.
    talk_off.false_keys += static_cast<int>(line->second.size());
  }
  talk_off.rate = PerHour(talk_off.false_keys, talk_off.seconds);
  return talk_off;
}

std::string ScoreDetails(std::span<const ManifestRow> manifest, const DecodedKeys& decoded) {
  const std::vector<CaseShare> shares = CaseShares(manifest, decoded);
  std::string details = CaseSharesReport(shares);
  const std::string talk_off = TalkOffRate(manifest, decoded);
  // A blank line parts the two pieces only when both are there.
  if (!details.empty() && !talk_off.empty()) details += "\n";
  details += talk_off;
  return details.empty() ? "" : "\n" + details;
}

std::vector<SweepPanel> SweepPanels(std::span<const ManifestRow> manifest,
                                    const DecodedKeys& decoded, const Profile* profile) {
  struct Tally {
    int files = 0;
    int as_sent = 0;
  };
  struct Group {
    Impairment impairment;
    std::string unit;
    std::map<double, Tally> points;
  };
  std::vector<std::pair<std::string, Group>> groups;  // in the manifest's order
  for (const ManifestRow& row : manifest) {
    // These rows never become panels, even where their value reads as a number.
    if (row.impairment == Impairment::TalkOff || row.impairment == Impairment::Corner) continue;
    const auto value = NumberIn(row.value);
    if (!value) continue;
    // The title is also the grouping key, so two parameters of one impairment get a panel each.
    // The unit is taken from the group's first row.
    const std::string title = std::string(ImpairmentName(row.impairment)) + ", " + row.parameter;
    auto found =
        std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == title; });
    if (found == groups.end()) {
      groups.push_back({title, {row.impairment, row.unit, {}}});
      // push_back may have moved the groups, so the old iterator cannot be used.
      found = std::prev(groups.end());
    }
    // Points are keyed by number, not text, so "1" and "1.0" share one, and the map keeps them in
    // rising order for the panel.
    Tally& tally = found->second.points[*value];
    ++tally.files;
    const auto line = decoded.find(row.file);
    // Compared with the keys sent, not with the accepted outcomes: a rejection the manifest allows
    // still lowers the share.
    if (line != decoded.end() && KeysRead(line->second) == row.keys) ++tally.as_sent;
  }
  std::vector<SweepPanel> panels;
  for (const auto& [title, group] : groups) {
    if (group.points.size() < 2) continue;
    SweepPanel panel{title + " (decoded as sent)", group.unit, {}, {}, {}};
    for (const auto& [value, tally] : group.points) {
      // A point exists only once a row has been counted in it, so `files` is at least 1.
      panel.points.push_back({value, *ShareOf(tally.as_sent, tally.files)});
    }
    if (profile) MarkLimits(panel, group.impairment, *profile);
    panels.push_back(std::move(panel));
  }
  return panels;
}

const Profile* ProfileOfDescription(std::string_view description) {
  for (const Profile* profile : AllProfiles()) {
    // The line break is part of the match, so a title that merely begins a longer one is not taken
    // for it.
    const std::string line = std::string(profile->name) + ": " + std::string(profile->title) + "\n";
    if (description.find(line) != std::string_view::npos) return profile;
  }
  return nullptr;
}

}  // namespace quimbel::testset
