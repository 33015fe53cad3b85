/*
 * Writes the table that describes a test set and reads it back, checking fields on the way in.
 * Going out, RowOf turns a test case into a ManifestRow and ManifestText turns rows into CSV lines
 * under a fixed header. Coming in, ReadManifest pulls lines from a LineReader, joins those that
 * make up one row, converts the fields with the small parsers above it, and stops at the first
 * thing it cannot accept. The header, the array in ManifestText and the indices in ReadManifest
 * must keep the same column order.
 */
#include "tools/testset/manifest.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <set>

#include "sequencer/key_table.h"
#include "tools/quoted.h"
#include "tools/testset/csv.h"
#include "tools/testset/synthesis.h"
#include "tools/wav_header.h"

namespace quimbel::testset {

namespace {

// Sizes the array ManifestText fills and is the field count ReadManifest demands, so a new column
// changes this, the header and both functions together.
constexpr std::size_t kColumns = 10;
// The highest rate a manifest may give: that of the fastest recordings read.
constexpr std::int64_t kHighestManifestRate = 384000;

// Turns "reject" into the empty string that ManifestRow keeps for no key: "5|reject" gives {"5",
// ""}. An empty part is refused, so "", "5|" and "|5" fail instead of passing as no key.
std::optional<std::vector<std::string>> ParseExpected(std::string_view text) {
  std::vector<std::string> outcomes;
  while (true) {
    const std::size_t bar = text.find('|');
    const std::string_view part = text.substr(0, bar);
    if (part == kReject) {
      outcomes.emplace_back();
    } else if (!part.empty() && IsKeyString(part)) {
      outcomes.emplace_back(part);
    } else {
      return std::nullopt;
    }
    // With no bar left, substr took the whole rest, so that was the last part. This has to come
    // before the step below, where npos + 1 would wrap to 0 and the loop would never end.
    if (bar == std::string_view::npos) return outcomes;
    text.remove_prefix(bar + 1);
  }
}

std::optional<std::int64_t> Count(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use and still reports success, so only the
  // comparison of `end` refuses "12x". A number too large for 64 bits sets `ec`.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 0) {
    return std::nullopt;
  }
  return value;
}

// Empty, where nothing is swept, or a finite number that a plot can place.
bool IsValue(std::string_view text) {
  if (text.empty()) return true;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars also reads "inf" and "nan" as numbers; isfinite turns them away.
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// Empty text gives an empty list, as talk-off has. "0 800" gives {0, 800}, while two spaces in a
// row leave an empty part between them, which Count refuses.
std::optional<std::vector<std::int64_t>> Counts(std::string_view text) {
  std::vector<std::int64_t> values;
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    const auto value = Count(text.substr(0, space));
    if (!value) return std::nullopt;
    values.push_back(*value);
    if (space == std::string_view::npos) break;
    text.remove_prefix(space + 1);
  }
  return values;
}

std::string StartsText(std::span<const std::int64_t> starts) {
  std::string text;
  for (const std::int64_t start : starts) {
    if (!text.empty()) text += ' ';
    text += std::to_string(start);
  }
  return text;
}

}  // namespace

// True for an empty string too: ReadManifest relies on that for talk-off rows, and ParseExpected
// therefore tests for an empty part itself.
bool IsKeyString(std::string_view keys) {
  return std::all_of(keys.begin(), keys.end(), [](char c) { return FindKey(c) != nullptr; });
}

// A key signal has the start of each tone worked out at `rate`. A recorded sound's starts are
// copied unchanged, so they must already be counted at that rate. Any other signal leaves the list
// empty.
ManifestRow RowOf(const TestCase& test_case, int rate, std::int64_t samples) {
  std::vector<std::int64_t> starts;
  if (const auto* signal = std::get_if<KeySignal>(&test_case.signal)) {
    for (std::size_t i = 0; i < signal->keys.size(); ++i) {
      starts.push_back(ToneStart(*signal, i, rate));
    }
  } else if (const auto* sound = std::get_if<RecordedSound>(&test_case.signal)) {
    starts = sound->tone_starts;
  }
  // Filled by position, in the order of ManifestRow's members. Several neighbours are strings, so
  // a swap would still compile.
  return {test_case.file,  test_case.keys,   test_case.impairment, test_case.parameter,
          test_case.value, test_case.unit,   test_case.outcomes,   rate,
          samples,         std::move(starts)};
}

// The reverse of ParseExpected. As an empty outcome is written as a word, `text` is empty only
// before the first one, which is what places the bars correctly.
std::string ExpectedText(std::span<const std::string> outcomes) {
  std::string text;
  for (const std::string& outcome : outcomes) {
    if (!text.empty()) text += '|';
    text += outcome.empty() ? std::string(kReject) : outcome;
  }
  return text;
}

std::string ManifestText(std::span<const ManifestRow> rows) {
  std::string text = std::string(kManifestHeader) + "\n";
  for (const ManifestRow& row : rows) {
    const std::array<std::string, kColumns> fields{row.file,
                                                   row.keys,
                                                   std::string(ImpairmentName(row.impairment)),
                                                   row.parameter,
                                                   row.value,
                                                   row.unit,
                                                   ExpectedText(row.outcomes),
                                                   std::to_string(row.rate),
                                                   std::to_string(row.samples),
                                                   StartsText(row.tone_starts)};
    text += CsvLine(fields) + "\n";
  }
  return text;
}

// Returns either all the rows or the first error, never the rows read so far. A manifest with only
// the header gives an empty list.
std::variant<std::vector<ManifestRow>, std::string> ReadManifest(LineReader& lines) {
  const auto header = lines.Next();
  if (const auto* error = std::get_if<std::string>(&header)) return *error;
  const auto* first = std::get_if<std::string_view>(&header);
  if (!first || *first != kManifestHeader) {
    return lines.Name() + " does not start with the line " + std::string(kManifestHeader);
  }
  std::vector<ManifestRow> rows;
  std::set<std::string> files;
  while (true) {
    const auto line = lines.Next();
    if (const auto* error = std::get_if<std::string>(&line)) return *error;
    if (std::holds_alternative<LineReader::End>(line)) return rows;
    // A quoted field may hold line breaks; the row is bounded as a line is.
    std::string row(std::get<std::string_view>(line));
    // `row` is a copy because the view from Next() lasts only until the next call, and the loop
    // below may call it again while joining lines.
    auto fields = CsvFields(row);
    while (!fields && row.size() <= LineReader::kLongestLine) {
      const auto more = lines.Next();
      if (const auto* error = std::get_if<std::string>(&more)) return *error;
      // The input ended within a row: `fields` is still empty, so the check after the loop reports
      // it.
      if (std::holds_alternative<LineReader::End>(more)) break;
      row += "\n";
      row += std::get<std::string_view>(more);
      fields = CsvFields(row);
    }
    if (!fields || fields->size() != kColumns) {
      return lines.Where() + "not " + std::to_string(kColumns) + " fields";
    }
    const std::vector<std::string>& f = *fields;
    // A slash would let the name lead out of the test set's folder.
    if (f[0].empty() || f[0].find('/') != std::string::npos) {
      return lines.Where() + "the file " + Quoted(f[0]) + " is not a name in the folder";
    }
    if (!files.insert(f[0]).second) return lines.Where() + Quoted(f[0]) + " comes twice";
    if (!IsKeyString(f[1]))
      return lines.Where() + "the keys " + Quoted(f[1]) + " are not DTMF keys";
    const auto impairment = ImpairmentNamed(f[2]);
    if (!impairment) return lines.Where() + "unknown impairment " + Quoted(f[2]);
    if (!IsValue(f[4])) return lines.Where() + "the value " + Quoted(f[4]) + " is not a number";
    auto outcomes = ParseExpected(f[6]);
    if (!outcomes)
      return lines.Where() + "the expected result " + Quoted(f[6]) + " is not keys or reject";
    const auto rate = Count(f[7]);
    // The upper bound also keeps the later cast to int from losing anything.
    if (!rate || *rate == 0 || *rate > kHighestManifestRate) {
      return lines.Where() + "the rate " + Quoted(f[7]) + " is not a number of hertz";
    }
    const auto samples = Count(f[8]);
    if (!samples || *samples > kMostWavSamples) {
      return lines.Where() + "the length " + Quoted(f[8]) +
             " is not a count of samples of a WAV file";
    }
    auto starts = Counts(f[9]);
    if (!starts) {
      return lines.Where() + "the tone starts " + Quoted(f[9]) + " are not sample counts";
    }
    rows.push_back({f[0], f[1], *impairment, f[3], f[4], f[5], std::move(*outcomes),
                    static_cast<int>(*rate), *samples, std::move(*starts)});
  }
}

}  // namespace quimbel::testset
