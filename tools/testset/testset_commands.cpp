#include "tools/testset/testset_commands.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>

#include "tools/output_file.h"
#include "tools/quoted.h"
#include "tools/render_commands.h"
#include "tools/testset/manifest.h"
#include "tools/testset/score_details.h"
#include "tools/testset/scorer.h"
#include "tools/testset/set_cases.h"
#include "tools/testset/set_description.h"
#include "tools/testset/synthesis.h"
#include "tools/wav_header.h"

namespace quimbel::testset {

namespace {

constexpr int kExitMissed = 1;
constexpr int kExitUnreadable = kExitUsage;

std::string InFolder(const std::string& folder, std::string_view name) {
  return folder.ends_with('/') ? folder + std::string(name) : folder + "/" + std::string(name);
}

std::vector<std::uint8_t> WavImage(const std::vector<std::int16_t>& samples, int rate) {
  std::vector<std::uint8_t> image = WavHeader(static_cast<std::int64_t>(samples.size()), rate);
  image.reserve(image.size() + samples.size() * 2);
  for (const std::int16_t sample : samples) {
    const auto bits = static_cast<std::uint16_t>(sample);
    image.push_back(static_cast<std::uint8_t>(bits & 0xFF));
    image.push_back(static_cast<std::uint8_t>(bits >> 8));
  }
  return image;
}

// One whole file, or a one-line error; a failure leaves no new file behind.
std::optional<std::string> WriteWhole(const std::string& path, bool replace,
                                      std::span<const std::uint8_t> bytes) {
  auto opened = OutputFile::Open(path, replace);
  if (auto* error = std::get_if<std::string>(&opened)) return *error;
  OutputFile& file = *std::get<std::unique_ptr<OutputFile>>(opened);
  file.Write(bytes);
  return file.Close();
}

std::optional<std::string> ReadWhole(const std::string& path, std::string& text) {
  if (path == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    if (std::cin.bad()) return "cannot read standard input";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot read " + Quoted(path) + ": " + std::strerror(errno);
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) return "cannot read " + Quoted(path) + ": " + std::strerror(errno);
  text = std::move(content).str();
  return std::nullopt;
}

int Fail(std::ostream& err, const std::string& message, int status) {
  err << "quimbel-render: " << message << "\n";
  return status;
}

}  // namespace

int WriteTestSet(const TestSetRequest& request, std::ostream& err) {
  const Profile& profile = *FindProfile(request.profile);
  std::vector<SpeechFile> speech;
  for (const std::string& path : request.speech) {
    std::string bytes;
    if (const auto error = ReadWhole(path, bytes)) return Fail(err, *error, kExitUsage);
    speech.push_back({path, std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
  }
  auto built = SetCases(request, speech);
  if (const auto* refusal = std::get_if<std::string>(&built)) {
    return Fail(err, *refusal, kExitUsage);
  }
  const std::vector<TestCase> cases = std::move(std::get<std::vector<TestCase>>(built));
  speech.clear();
  std::vector<std::string> names;
  for (const TestCase& test_case : cases) names.push_back(test_case.file);
  names.emplace_back(kDescriptionName);
  names.emplace_back(kManifestName);
  // All or none: anything in the way stops the set before its first file is written.
  for (const std::string& name : names) {
    if (const auto refusal =
            OutputFile::Refusal(InFolder(request.directory, name), request.force)) {
      return Fail(err, *refusal, kExitFileError);
    }
  }
  std::vector<ManifestRow> rows;
  for (const TestCase& test_case : cases) {
    const auto samples = CaseSamples(test_case, request.rate, CodecNamed(request.codec));
    if (const auto* refusal = std::get_if<std::string>(&samples)) {
      return Fail(err, *refusal, kExitFileError);
    }
    const auto& wave = std::get<std::vector<std::int16_t>>(samples);
    if (const auto error = WriteWhole(InFolder(request.directory, test_case.file), request.force,
                                      WavImage(wave, request.rate))) {
      return Fail(err, *error, kExitFileError);
    }
    rows.push_back(RowOf(test_case, request.rate, static_cast<std::int64_t>(wave.size())));
  }
  // Last, so that a manifest stands only beside a whole set.
  for (const auto& [name, text] :
       {std::pair{kDescriptionName,
                  SetDescription(profile, request.rate, cases, rows) + SetCasesNote(request)},
        std::pair{kManifestName, ManifestText(rows)}}) {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()),
                                              text.size());
    if (const auto error = WriteWhole(InFolder(request.directory, name), request.force, bytes)) {
      return Fail(err, *error, kExitFileError);
    }
  }
  return kExitOk;
}

int PrintLimits(const LimitsRequest& request, std::ostream& out, std::ostream& err) {
  return WriteToStandardOutput(LimitsText(*FindProfile(request.profile)), "the limits", out, err);
}

int ScoreTestSet(const ScoreRequest& request, std::ostream& out, std::ostream& err) {
  std::string manifest_text;
  const std::string manifest_path = InFolder(request.directory, kManifestName);
  if (const auto error = ReadWhole(manifest_path, manifest_text)) {
    return Fail(err, *error, kExitUnreadable);
  }
  const auto manifest = ReadManifest(manifest_text);
  if (const auto* error = std::get_if<std::string>(&manifest)) {
    return Fail(err, Quoted(manifest_path) + ": " + *error, kExitUnreadable);
  }
  std::string decoded_text;
  if (const auto error = ReadWhole(request.decoded, decoded_text)) {
    return Fail(err, *error, kExitUnreadable);
  }
  const auto decoded = ReadDecoded(decoded_text);
  if (const auto* error = std::get_if<std::string>(&decoded)) {
    return Fail(err, *error, kExitUnreadable);
  }
  const auto score =
      ScoreDecoder(std::get<std::vector<ManifestRow>>(manifest), std::get<DecodedKeys>(decoded));
  if (const auto* error = std::get_if<std::string>(&score))
    return Fail(err, *error, kExitUnreadable);
  const Score& result = std::get<Score>(score);
  const auto& rows = std::get<std::vector<ManifestRow>>(manifest);
  const auto& keys = std::get<DecodedKeys>(decoded);
  if (!request.plot.empty()) {
    // Without a description the picture still shows the shares, only not the limits.
    std::string description;
    const Profile* profile = ReadWhole(InFolder(request.directory, kDescriptionName), description)
                                 ? nullptr
                                 : ProfileOfDescription(description);
    const std::string svg = SweepPlotSvg("Detection against each swept value, " + request.decoded,
                                         SweepPanels(rows, keys, profile));
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(svg.data()),
                                              svg.size());
    if (const auto error = WriteWhole(request.plot, request.force, bytes)) {
      return Fail(err, *error, kExitFileError);
    }
  }
  out << ScoreReport(result) << ScoreDetails(rows, keys);
  return result.misses.empty() ? kExitOk : kExitMissed;
}

}  // namespace quimbel::testset
