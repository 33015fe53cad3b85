// manifest.csv: one line per file of a test set, saying what it sounds and what a
// decoder may make of it. Its columns:
//   file        the WAV file's name in the test set's folder
//   keys        the keys sent, empty for talk-off
//   impairment  frequency, tone, pause, twist, level, noise, keys or talk-off
//   parameter   which part of the signal varies (low, high, both, tone, pause, ...)
//   value,unit  by how much; empty where nothing is swept
//   expected    what a decoder that meets the profile outputs: the keys, or "reject"
//               for no key at all; for a case between a profile's accept and reject
//               limits, either of two outcomes, joined by "|" ("5|reject", "55|5"),
//               the outcome as sent first
//   rate        the file's sample rate, Hz
//   samples     the file's length in samples
//   tone_starts the first sample of each tone, counted from 0, separated by spaces;
//               empty for talk-off
// description.txt beside it says what the set is: its profile and limits, the nominal
// signal, the level reference and the noise.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tools/testset/cases.h"
#include "tools/testset/line_reader.h"

namespace quimbel::testset {

inline constexpr std::string_view kManifestName = "manifest.csv";
inline constexpr std::string_view kManifestHeader =
    "file,keys,impairment,parameter,value,unit,expected,rate,samples,tone_starts";
inline constexpr std::string_view kReject = "reject";

struct ManifestRow {
  std::string file;
  std::string keys;
  Impairment impairment = Impairment::Keys;
  std::string parameter;
  std::string value;
  std::string unit;
  std::vector<std::string> outcomes;  // "" for no key; the outcome as sent first
  int rate = 0;
  std::int64_t samples = 0;
  std::vector<std::int64_t> tone_starts;
  bool operator==(const ManifestRow&) const = default;
};

// The case as written at that rate, `samples` long.
ManifestRow RowOf(const TestCase& test_case, int rate, std::int64_t samples);

// "5", "reject", "5|reject".
std::string ExpectedText(std::span<const std::string> outcomes);

// The whole file: the header line, then one line per row, each ended by "\n".
std::string ManifestText(std::span<const ManifestRow> rows);

// The rows of a manifest, or a one-line error naming the line at fault.
std::variant<std::vector<ManifestRow>, std::string> ReadManifest(LineReader& lines);

// True for a string of DTMF keys as the key table writes them (0-9, A-D, * and #).
bool IsKeyString(std::string_view keys);

}  // namespace quimbel::testset
