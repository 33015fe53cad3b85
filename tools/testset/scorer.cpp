/*
 * Reads a decoder's lines of file and keys and scores them against the manifest. ReadDecoded
 * builds a map by bare file name, refusing unknown and repeated names, so that every entry belongs
 * to a listed file. ScoreDecoder then walks the manifest, looks each row up, and has FaultOf sort
 * whatever is not an accepted outcome. A row without an entry is a miss of its own kind, apart
 * from one decoded as no keys. ScoreReport lays out the result as a table and a list of misses.
 */
#include "tools/testset/scorer.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>

#include "tools/quoted.h"
#include "tools/testset/csv.h"

namespace quimbel::testset {

namespace {

std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  // Blank text has no first character to cut from, so it ends here. Otherwise "  5A " has its
  // first at 2 and its last at 3, which gives length 2.
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// An empty outcome means no key is to be decoded; it gets a word so that the report shows no gap.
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
  char line[160];
  // The widths match the heading in ScoreReport, and the faults stand in the enum's order; change
  // them together. The name is printed by length because a string_view need not end in a null.
  std::snprintf(line, sizeof line, "%-12.*s %6d %6d %11d %8d %13d %13d %6d %6d %8d\n",
                static_cast<int>(name.size()), name.data(), s.right, s.cases, s.either_way,
                s.either_way_as_sent, s.faults[0], s.faults[1], s.faults[2], s.faults[3],
                s.faults[4]);
  return line;
}

// Runs of one key as one: "5", "55" and "555" are the same key held or heard again.
std::string Collapsed(std::string_view keys) {
  std::string runs;
  for (const char key : keys) {
    if (runs.empty() || runs.back() != key) runs += key;
  }
  return runs;
}

// Whether `part` is `whole` with keys left out.
bool WithKeysLeftOut(std::string_view part, std::string_view whole) {
  // Taking the earliest match for each key is enough, as it leaves the most of `whole` for the
  // rest. "13" fits in "123": 1 matches, 2 is passed over, 3 matches. An empty `part` fits in
  // anything.
  std::size_t at = 0;
  for (const char key : whole) {
    if (at < part.size() && part[at] == key) ++at;
  }
  return at == part.size();
}

}  // namespace

std::string KeysRead(std::string keys) {
  // Keys are compared exactly, so a decoder's lower-case a to d are raised first, 32 being the
  // distance between the cases in ASCII. Other characters stay: "5a*" becomes "5A*".
  std::transform(keys.begin(), keys.end(), keys.begin(),
                 [](char c) { return c >= 'a' && c <= 'd' ? static_cast<char>(c - 32) : c; });
  return keys;
}

std::string_view FaultName(Fault fault) {
  // Indexed by the enum's value, so the order here must follow Fault.
  constexpr std::array<std::string_view, kFaults> kNames{"false accept", "false reject", "split",
                                                         "wrong", "no line"};
  return kNames[static_cast<std::size_t>(fault)];
}

// Expects a miss: `decoded` must already be in upper case and not among the outcomes. The tests
// run from the most specific to the rest, and their order decides the name.
Fault FaultOf(std::span<const std::string> outcomes, const std::string& sent,
              const std::optional<std::string>& decoded) {
  if (!decoded) return Fault::NoLine;
  const std::string& keys = *decoded;
  // Only silence was right, so any keys at all are too many.
  if (outcomes.size() == 1 && outcomes.front().empty()) return Fault::FalseAccept;
  std::size_t most = 0;
  for (const std::string& outcome : outcomes) most = std::max(most, outcome.size());
  if (Collapsed(keys) == Collapsed(sent)) {
    // The same keys but for repeats. With "5" sent and the only outcome, "55" is longer than any
    // outcome and so a split; with "55" sent, "5" has lost a press and is a false reject.
    return keys.size() > most ? Fault::Split : Fault::FalseReject;
  }
  // With "123" sent, "13" or nothing at all is a false reject. Below, with "12" sent, "132" has a
  // key added and is a false accept, while "14" is neither and so wrong.
  if (WithKeysLeftOut(keys, sent)) return Fault::FalseReject;
  if (WithKeysLeftOut(sent, keys)) return Fault::FalseAccept;
  return Fault::Wrong;
}

std::variant<DecodedKeys, std::string> ReadDecoded(LineReader& lines,
                                                   std::span<const ManifestRow> manifest) {
  // Holds views of the names in the manifest's rows, which outlive this call.
  std::set<std::string_view> listed;
  for (const ManifestRow& row : manifest) listed.insert(row.file);
  DecodedKeys decoded;
  bool before_first = true;  // where a heading "file,keys" may stand
  while (true) {
    const auto next = lines.Next();
    if (const auto* error = std::get_if<std::string>(&next)) return *error;
    if (std::holds_alternative<LineReader::End>(next)) return decoded;
    const std::string_view line = std::get<std::string_view>(next);
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    // The flag is cleared by the first line that is not blank, heading or not, so "file,keys"
    // further down is read as data. Blank lines above the heading do not count.
    if (std::exchange(before_first, false) && line == "file,keys") continue;
    const std::string where = lines.Where();
    const auto fields = CsvFields(line);
    if (!fields || fields->size() != 2) return where + "not two fields, file and keys";
    std::string file = Trimmed((*fields)[0]);
    // Decoders may print a path, so only the part after the last slash is looked up: "out/a.wav"
    // is "a.wav".
    if (const std::size_t slash = file.rfind('/'); slash != std::string::npos) {
      file.erase(0, slash + 1);
    }
    if (file.empty()) return where + "no file name";
    if (!listed.contains(file)) {
      return where + "names " + Quoted(file) + ", which the manifest does not";
    }
    // emplace keeps the first entry and reports the second. As paths are cut, "x/a.wav" and
    // "y/a.wav" count as the same file.
    if (!decoded.emplace(file, Trimmed((*fields)[1])).second) {
      return where + Quoted(file) + " comes twice";
    }
  }
}

Score ScoreDecoder(std::span<const ManifestRow> manifest, const DecodedKeys& decoded) {
  Score score;
  for (const ManifestRow& row : manifest) {
    auto found =
        std::find_if(score.impairments.begin(), score.impairments.end(),
                     [&](const ImpairmentScore& s) { return s.impairment == row.impairment; });
    if (found == score.impairments.end()) {
      score.impairments.push_back({.impairment = row.impairment});
      found = std::prev(score.impairments.end());
    }
    // Each row adds one case and then either one right or one fault, so `cases` equals `right`
    // plus the sum of the faults.
    ImpairmentScore& tally = *found;
    ++tally.cases;
    const auto line = decoded.find(row.file);
    const std::optional<std::string> keys =
        line == decoded.end() ? std::nullopt : std::optional(line->second);
    const bool either_way = row.outcomes.size() > 1;
    if (either_way) ++tally.either_way;
    const std::string upper = keys ? KeysRead(*keys) : std::string();
    if (keys && std::find(row.outcomes.begin(), row.outcomes.end(), upper) != row.outcomes.end()) {
      ++tally.right;
      // The first outcome stands for the keys as sent, so the order of outcomes matters. With "5"
      // or nothing accepted, "5" counts here too, while nothing counts only as right.
      if (either_way && upper == row.outcomes.front()) ++tally.either_way_as_sent;
    } else {
      const Fault fault = FaultOf(row.outcomes, row.keys,
                                  keys ? std::optional(upper) : std::optional<std::string>());
      ++tally.faults[static_cast<std::size_t>(fault)];
      // The miss keeps the keys as the decoder printed them, not the upper-case copy.
      score.misses.push_back({row.file, row.outcomes, keys, fault});
    }
  }
  return score;
}

namespace {

// A file's name as it is where it is printable, else escaped as messages escape it.
std::string Shown(const std::string& file) {
  const bool printable =
      std::all_of(file.begin(), file.end(), [](char c) { return c >= ' ' && c <= '~'; });
  return printable ? file : Quoted(file);
}

}  // namespace

ImpairmentScore Total(const Score& score) {
  // The sum belongs to no impairment: that field keeps its default, and callers supply their own
  // label.
  ImpairmentScore all;
  for (const ImpairmentScore& s : score.impairments) {
    all.cases += s.cases;
    all.right += s.right;
    all.either_way += s.either_way;
    all.either_way_as_sent += s.either_way_as_sent;
    for (int f = 0; f < kFaults; ++f) all.faults[f] += s.faults[f];
  }
  return all;
}

std::string ScoreReport(const Score& score) {
  std::string report =
      "impairment    right  cases  either-way  as sent  false accept  false reject  split  "
      "wrong  no line\n";
  for (const ImpairmentScore& s : score.impairments) report += Row(ImpairmentName(s.impairment), s);
  report += Row("all", Total(score));
  if (score.misses.empty()) return report + "\nEvery case as expected.\n";
  report += "\nMissed " + std::to_string(score.misses.size()) + ":\n";
  for (const Miss& miss : score.misses) {
    // Without a line the fault's name is left out, as the end of the entry says the same.
    const std::string fault = miss.decoded ? std::string(FaultName(miss.fault)) + ", " : "";
    report +=
        "  " + Shown(miss.file) + ": " + fault + "expected " + Alternatives(miss.outcomes) + ", ";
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
