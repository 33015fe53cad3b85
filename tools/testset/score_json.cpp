/*
 * Writes a score as one JSON document by joining strings. The counts come from the finished score,
 * but the cases, shares, talk-off rate and receiver figures are worked out again from the manifest
 * and the decoded keys, so all three arguments must belong to the same run. The helpers return
 * fragments, some without their brackets or braces, and the function that joins them supplies the
 * rest. A decoded line, limit, edge or rate that does not exist is written as null.
 */
#include "tools/testset/score_json.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <optional>

#include "tools/testset/case_shares.h"
#include "tools/testset/error_rates.h"
#include "tools/testset/receiver_figures.h"
#include "tools/testset/score_details.h"

namespace quimbel::testset {

namespace {

// Every byte outside printable ASCII escaped, so that the text is JSON whatever a
// decoder printed.
std::string JsonString(std::string_view text) {
  std::string json = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (byte < 0x20 || byte >= 0x7F) {
      // An escape is six characters and a terminator, so 8 is enough. Each byte is escaped by
      // itself, so a two-byte UTF-8 letter comes out as two escapes.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      json += escaped;
    } else {
      json += c;
    }
  }
  return json + "\"";
}

// The shortest decimal that reads back as the same double.
std::string JsonNumber(double value) {
  // The longest shortest-form double takes 24 characters. to_chars writes no terminator, hence the
  // end pointer below. The value must be finite, as JSON has no infinity or NaN.
  std::array<char, 32> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
  return std::string(text.data(), result.ptr);
}

std::string JsonStrings(std::span<const std::string> items) {
  std::string json = "[";
  // The opening bracket alone has size 1, so a comma precedes each item but the first. Even an
  // empty item adds its two quotes.
  for (const std::string& item : items) json += (json.size() > 1 ? ", " : "") + JsonString(item);
  return json + "]";
}

// Without braces, so that the caller can place the fields in an object of its own.
std::string IntervalFields(const Interval& interval) {
  return "\"value\": " + JsonNumber(interval.value) + ", \"low\": " + JsonNumber(interval.low) +
         ", \"high\": " + JsonNumber(interval.high);
}

// Used for the total and for each impairment, so both carry the same fields.
std::string Counts(const ImpairmentScore& s) {
  std::string json = "\"cases\": " + std::to_string(s.cases) +
                     ", \"right\": " + std::to_string(s.right) +
                     ", \"either_way\": " + std::to_string(s.either_way) +
                     ", \"either_way_as_sent\": " + std::to_string(s.either_way_as_sent);
  for (int f = 0; f < kFaults; ++f) {
    std::string name(FaultName(static_cast<Fault>(f)));
    // The field names come from the fault names, "no line" becoming "no_line"; rewording a fault
    // there renames the field here.
    for (char& c : name) c = c == ' ' ? '_' : c;
    json += ", \"" + name + "\": " + std::to_string(s.faults[f]);
  }
  return json;
}

std::string Cases(std::span<const ManifestRow> manifest, const DecodedKeys& decoded) {
  std::string json;
  for (const ManifestRow& row : manifest) {
    const auto line = decoded.find(row.file);
    // No line and a line without keys differ: the first leaves this unset, the second gives an
    // empty string.
    const std::optional<std::string> keys =
        line == decoded.end() ? std::nullopt : std::optional(KeysRead(line->second));
    // The same test ScoreDecoder makes, on upper-case keys, so that each case agrees with the
    // counts.
    const bool right =
        keys && std::find(row.outcomes.begin(), row.outcomes.end(), *keys) != row.outcomes.end();
    // `decoded` shows the line as the decoder gave it, though it was compared in upper case: with
    // "5A" expected, "5a" is written as it stands and is right. The fault is worked out only for a
    // miss, which FaultOf takes for granted.
    json += std::string(json.empty() ? "" : ",\n") + "    {\"file\": " + JsonString(row.file) +
            ", \"impairment\": " + JsonString(ImpairmentName(row.impairment)) +
            ", \"parameter\": " + JsonString(row.parameter) +
            ", \"value\": " + JsonString(row.value) + ", \"unit\": " + JsonString(row.unit) +
            ", \"sent\": " + JsonString(row.keys) + ", \"expected\": " + JsonStrings(row.outcomes) +
            ", \"decoded\": " + (line == decoded.end() ? "null" : JsonString(line->second)) +
            ", \"right\": " + (right ? "true" : "false") + ", \"fault\": " +
            (right ? "null" : JsonString(FaultName(FaultOf(row.outcomes, row.keys, keys)))) + "}";
  }
  return json;
}

std::string Shares(std::span<const ManifestRow> manifest, const DecodedKeys& decoded) {
  std::string json;
  for (const CaseShare& share : CaseShares(manifest, decoded)) {
    // A single trial has no share worth an interval; its result already stands among the cases.
    if (share.trials < 2) continue;
    json += std::string(json.empty() ? "" : ",\n") + "    {\"case\": " + JsonString(share.file) +
            ", \"trials\": " + std::to_string(share.trials) +
            ", \"as_expected\": " + std::to_string(share.as_expected) +
            ", \"as_sent\": " + std::to_string(share.as_sent) + ", \"share_as_expected\": {" +
            IntervalFields(*ShareOf(share.as_expected, share.trials)) + "}}";
  }
  return json;
}

std::string TalkOffJson(std::span<const ManifestRow> manifest, const DecodedKeys& decoded) {
  const TalkOff talk_off = TalkOffOf(manifest, decoded);
  if (!talk_off.rate) return "null";
  return "{\"false_keys\": " + std::to_string(talk_off.false_keys) +
         ", \"seconds\": " + JsonNumber(talk_off.seconds) +
         ", \"files\": " + std::to_string(talk_off.files) + ", \"per_hour\": {" +
         IntervalFields(*talk_off.rate) + "}}";
}

// The items must come already joined by commas and indented.
std::string List(const std::string& items) {
  return items.empty() ? "[]" : "[\n" + items + "\n  ]";
}

// Null keeps "no such edge" apart from 0, which is a real edge: accepted at the nominal frequency
// and no further.
std::string OrNull(std::optional<double> value) { return value ? JsonNumber(*value) : "null"; }

// Returns more than one value: the list for the "bands" field the caller has just opened, then the
// whole "twist" field after it.
std::string FiguresJson(const ReceiverFigures& figures) {
  std::string bands;
  for (const BandFigure& band : figures.bands) {
    bands += std::string(bands.empty() ? "" : ",\n") +
             "    {\"tone_hz\": " + std::to_string(band.tone_hz) +
             ", \"accepted_below_pct\": " + OrNull(band.accepted_below_pct) +
             ", \"accepted_above_pct\": " + OrNull(band.accepted_above_pct) +
             ", \"centre_pct\": " + OrNull(band.CentrePct()) +
             ", \"refused_below_pct\": " + OrNull(band.refused_below_pct) +
             ", \"refused_above_pct\": " + OrNull(band.refused_above_pct) +
             ", \"verdict\": " + JsonString(VerdictName(band.verdict)) + "}";
  }
  std::string twists;
  for (const TwistFigure& twist : figures.twists) {
    twists += std::string(twists.empty() ? "" : ",\n") +
              "    {\"high_tone\": " + JsonString(twist.high_stronger ? "stronger" : "weaker") +
              ", \"accepted_db\": " + OrNull(twist.accepted_db) + ", \"limit_db\": " +
              OrNull(twist.limit ? std::optional(twist.limit->value) : std::nullopt) +
              ", \"verdict\": " + JsonString(VerdictName(twist.verdict)) + "}";
  }
  return List(bands) + ",\n  \"twist\": " + List(twists);
}

}  // namespace

std::string ScoreJson(std::span<const ManifestRow> manifest, const DecodedKeys& decoded,
                      const Score& score, const Profile* profile) {
  std::string impairments;
  for (const ImpairmentScore& s : score.impairments) {
    impairments += std::string(impairments.empty() ? "" : ",\n") +
                   "    {\"impairment\": " + JsonString(ImpairmentName(s.impairment)) + ", " +
                   Counts(s) + "}";
  }
  // Both arms must have one type, hence the std::string around the literal. The parts below depend
  // on the order of joining: FiguresJson continues the object after "bands", so its text has to
  // follow that name directly.
  return "{\n  \"profile\": " + (profile ? JsonString(profile->name) : std::string("null")) +
         ",\n  \"all\": {" + Counts(Total(score)) + "},\n  \"impairments\": " + List(impairments) +
         ",\n  \"cases\": " + List(Cases(manifest, decoded)) +
         ",\n  \"shares\": " + List(Shares(manifest, decoded)) +
         ",\n  \"talk_off\": " + TalkOffJson(manifest, decoded) +
         ",\n  \"bands\": " + FiguresJson(FiguresOf(manifest, decoded, profile)) + "\n}\n";
}

}  // namespace quimbel::testset
