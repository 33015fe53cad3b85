#include "tools/testset/scorer.h"

#include <algorithm>
#include <cstdio>

#include "tools/quoted.h"
#include "tools/testset/csv.h"

namespace quimbel::testset {

namespace {

std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

std::string Described(const std::string& outcome) {
  return outcome.empty() ? std::string(kReject) : outcome;
}

std::string Alternatives(std::span<const std::string> outcomes) {
  std::string text;
  for (const std::string& outcome : outcomes) {
    if (!text.empty()) text += " or ";
    text += Described(outcome);
  }
  return text;
}

std::string Row(std::string_view name, const ImpairmentScore& s) {
  char line[96];
  std::snprintf(line, sizeof line, "%-12.*s %6d %6d %11d %8d\n", static_cast<int>(name.size()),
                name.data(), s.right, s.cases, s.either_way, s.either_way_as_sent);
  return line;
}

}  // namespace

std::variant<DecodedKeys, std::string> ReadDecoded(std::string_view text) {
  DecodedKeys decoded;
  const std::vector<std::string_view> lines = CsvLines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string where = "decoder output line " + std::to_string(i + 1) + ": ";
    if (Trimmed(lines[i]).empty() || (i == 0 && lines[i] == "file,keys")) continue;
    const auto fields = CsvFields(lines[i]);
    if (!fields || fields->size() != 2) return where + "not two fields, file and keys";
    std::string file = Trimmed((*fields)[0]);
    if (const std::size_t slash = file.rfind('/'); slash != std::string::npos) {
      file.erase(0, slash + 1);
    }
    std::string keys = Trimmed((*fields)[1]);
    std::transform(keys.begin(), keys.end(), keys.begin(),
                   [](char c) { return c >= 'a' && c <= 'd' ? static_cast<char>(c - 32) : c; });
    if (file.empty()) return where + "no file name";
    if (!decoded.emplace(file, keys).second) return where + Quoted(file) + " comes twice";
  }
  return decoded;
}

std::variant<Score, std::string> ScoreDecoder(std::span<const ManifestRow> manifest,
                                              const DecodedKeys& decoded) {
  for (const auto& line : decoded) {
    const std::string& file = line.first;
    const bool known = std::any_of(manifest.begin(), manifest.end(),
                                   [&](const ManifestRow& row) { return row.file == file; });
    if (!known) return "the decoder output names " + Quoted(file) + ", which the manifest does not";
  }
  Score score;
  for (const ManifestRow& row : manifest) {
    auto found =
        std::find_if(score.impairments.begin(), score.impairments.end(),
                     [&](const ImpairmentScore& s) { return s.impairment == row.impairment; });
    if (found == score.impairments.end()) {
      score.impairments.push_back({.impairment = row.impairment});
      found = std::prev(score.impairments.end());
    }
    ImpairmentScore& tally = *found;
    ++tally.cases;
    const auto line = decoded.find(row.file);
    const std::optional<std::string> keys =
        line == decoded.end() ? std::nullopt : std::optional(line->second);
    const bool either_way = row.outcomes.size() > 1;
    if (either_way) ++tally.either_way;
    if (keys && std::find(row.outcomes.begin(), row.outcomes.end(), *keys) != row.outcomes.end()) {
      ++tally.right;
      if (either_way && *keys == row.outcomes.front()) ++tally.either_way_as_sent;
    } else {
      score.misses.push_back({row.file, row.outcomes, keys});
    }
  }
  return score;
}

std::string ScoreReport(const Score& score) {
  std::string report = "impairment    right  cases  either-way  as sent\n";
  ImpairmentScore all;
  for (const ImpairmentScore& s : score.impairments) {
    report += Row(ImpairmentName(s.impairment), s);
    all.cases += s.cases;
    all.right += s.right;
    all.either_way += s.either_way;
    all.either_way_as_sent += s.either_way_as_sent;
  }
  report += Row("all", all);
  if (score.misses.empty()) return report + "\nEvery case as expected.\n";
  report += "\nMissed " + std::to_string(score.misses.size()) + ":\n";
  for (const Miss& miss : score.misses) {
    report += "  " + miss.file + ": expected " + Alternatives(miss.outcomes) + ", ";
    if (!miss.decoded) {
      report += "no line in the decoder output\n";
    } else if (miss.decoded->empty()) {
      report += "decoded nothing\n";
    } else {
      report += "decoded " + Quoted(*miss.decoded) + "\n";
    }
  }
  return report;
}

}  // namespace quimbel::testset
