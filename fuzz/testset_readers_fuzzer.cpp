// Any bytes as what score and testset read from outside: a manifest, a decoder's output
// or a speech recording (the first byte chooses). Each is read or refused in one line;
// a manifest read is written back the same, a recording is finite numbers at a rate
// read, and the report of any score names files on printable lines.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "tools/testset/manifest.h"
#include "tools/testset/recording.h"
#include "tools/testset/scorer.h"
#include "tools/wav_header.h"

namespace quimbel::fuzz {
namespace {

using testset::LineReader;
using testset::ManifestRow;

bool OneLine(const std::string& message) {
  return !message.empty() && message.find('\n') == std::string::npos;
}

// Each line of a report printable, so that no name reaches a terminal raw.
bool Printable(const std::string& report) {
  for (const char c : report) {
    if (c != '\n' && (c < ' ' || c > '~')) return false;
  }
  return true;
}

void Manifest(std::string_view text) {
  LineReader lines(text, "manifest.csv");
  const auto read = testset::ReadManifest(lines);
  if (const auto* error = std::get_if<std::string>(&read)) {
    Require(OneLine(*error), "a manifest refused in one line");
    return;
  }
  const auto& rows = std::get<std::vector<ManifestRow>>(read);
  const std::string written = testset::ManifestText(rows);
  LineReader again(written, "manifest.csv");
  const auto reread = testset::ReadManifest(again);
  Require(std::holds_alternative<std::vector<ManifestRow>>(reread), "a manifest written is read");
  Require(std::get<std::vector<ManifestRow>>(reread) == rows, "a manifest reads back the same");
  for (const ManifestRow& row : rows) {
    Require(row.samples <= kMostWavSamples && row.rate > 0, "lengths and rates a WAV file holds");
  }
}

void Decoded(std::string_view text) {
  const std::vector<ManifestRow> manifest{
      {"a.wav", "1", testset::Impairment::Keys, "", "", "", {"1"}, 8000, 800, {0}},
      {"b\x1b[2J.wav", "", testset::Impairment::TalkOff, "", "", "", {""}, 8000, 800, {}}};
  LineReader lines(text, "decoded.csv");
  const auto read = testset::ReadDecoded(lines, manifest);
  if (const auto* error = std::get_if<std::string>(&read)) {
    Require(OneLine(*error), "a decoder output refused in one line");
    return;
  }
  const auto score = testset::ScoreDecoder(manifest, std::get<testset::DecodedKeys>(read));
  Require(Printable(testset::ScoreReport(score)), "a report on printable lines");
}

void Recording(std::span<const std::uint8_t> bytes) {
  const auto read = testset::ReadRecording(bytes);
  if (const auto* error = std::get_if<std::string>(&read)) {
    Require(OneLine(*error), "a recording refused in one line");
    return;
  }
  const auto& recording = std::get<testset::Recording>(read);
  Require(recording.rate >= 8000 && recording.rate <= 384000, "a rate read");
  for (const double x : recording.samples) Require(std::isfinite(x), "finite samples");
}

}  // namespace
}  // namespace quimbel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const std::uint8_t> rest(data + 1, size - 1);
  const std::string_view text(reinterpret_cast<const char*>(rest.data()), rest.size());
  switch (data[0] % 3) {
    case 0:
      quimbel::fuzz::Manifest(text);
      break;
    case 1:
      quimbel::fuzz::Decoded(text);
      break;
    default:
      quimbel::fuzz::Recording(rest);
  }
  return 0;
}
