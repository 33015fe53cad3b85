#include "tools/testset/testset_commands.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

#include "tools/quoted.h"
#include "tools/render_commands.h"
#include "tools/staged_folder.h"
#include "tools/testset/manifest.h"
#include "tools/testset/scorer.h"
#include "tools/testset/set_description.h"
#include "tools/testset/set_files.h"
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

// A descriptor to read from, and how messages name it; the caller closes a file it opened.
struct Input {
  int fd;
  std::string name;
  bool owned;
};

std::variant<Input, std::string> OpenInput(const std::string& path) {
  if (path == "-") return Input{STDIN_FILENO, "standard input", false};
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "cannot read " + Quoted(path) + ": " + std::strerror(errno);
  return Input{fd, Quoted(path), true};
}

int Fail(std::ostream& err, const std::string& message, int status) {
  err << "quimbel-render: " << message << "\n";
  return status;
}

}  // namespace

// All or none: the set is made apart and put in place in one step, the manifest last.
int WriteTestSet(const TestSetRequest& request, std::ostream& err) {
  const Profile& profile = *FindProfile(request.profile);
  const std::vector<TestCase> cases = BuildCases(profile);
  std::vector<std::string> names;
  for (const TestCase& test_case : cases) names.push_back(test_case.file);
  names.emplace_back(kDescriptionName);
  names.emplace_back(kManifestName);
  auto opened = StagedFolder::Open(request.directory, names, request.force);
  if (const auto* refusal = std::get_if<std::string>(&opened)) {
    return Fail(err, *refusal, kExitFileError);
  }
  StagedFolder& set = *std::get<std::unique_ptr<StagedFolder>>(opened);
  std::vector<ManifestRow> rows;
  for (const TestCase& test_case : cases) {
    const auto samples = Synthesize(test_case, request.rate);
    if (const auto* refusal = std::get_if<std::string>(&samples)) {
      return Fail(err, *refusal, kExitFileError);
    }
    const auto& wave = std::get<std::vector<std::int16_t>>(samples);
    if (const auto error = set.Add(test_case.file, WavImage(wave, request.rate))) {
      return Fail(err, *error, kExitFileError);
    }
    rows.push_back(RowOf(test_case, request.rate, static_cast<std::int64_t>(wave.size())));
  }
  for (const auto& [name, text] :
       {std::pair{kDescriptionName, SetDescription(profile, request.rate, cases, rows)},
        std::pair{kManifestName, ManifestText(rows)}}) {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()),
                                              text.size());
    if (const auto error = set.Add(std::string(name), bytes)) {
      return Fail(err, *error, kExitFileError);
    }
  }
  if (const auto error = set.Publish()) return Fail(err, *error, kExitFileError);
  return kExitOk;
}

int PrintLimits(const LimitsRequest& request, std::ostream& out, std::ostream& err) {
  return WriteToStandardOutput(LimitsText(*FindProfile(request.profile)), "the limits", out, err);
}

int ScoreTestSet(const ScoreRequest& request, std::ostream& out, std::ostream& err) {
  const auto manifest_input = OpenInput(InFolder(request.directory, kManifestName));
  if (const auto* error = std::get_if<std::string>(&manifest_input)) {
    return Fail(err, *error, kExitUnreadable);
  }
  const Input& manifest_file = std::get<Input>(manifest_input);
  LineReader manifest_lines(manifest_file.fd, manifest_file.name);
  const auto manifest = ReadManifest(manifest_lines);
  ::close(manifest_file.fd);
  if (const auto* error = std::get_if<std::string>(&manifest)) {
    return Fail(err, *error, kExitUnreadable);
  }
  const auto& rows = std::get<std::vector<ManifestRow>>(manifest);
  if (const auto reason = SetNotWhole(request.directory, rows)) {
    return Fail(err, "the set in " + Quoted(request.directory) + " is not whole: " + *reason,
                kExitUnreadable);
  }
  const auto decoded_input = OpenInput(request.decoded);
  if (const auto* error = std::get_if<std::string>(&decoded_input)) {
    return Fail(err, *error, kExitUnreadable);
  }
  const Input& decoded_file = std::get<Input>(decoded_input);
  LineReader decoded_lines(decoded_file.fd, decoded_file.name);
  const auto decoded = ReadDecoded(decoded_lines, rows);
  if (decoded_file.owned) ::close(decoded_file.fd);
  if (const auto* error = std::get_if<std::string>(&decoded)) {
    return Fail(err, *error, kExitUnreadable);
  }
  const Score score = ScoreDecoder(rows, std::get<DecodedKeys>(decoded));
  if (const int status = WriteToStandardOutput(ScoreReport(score), "the score", out, err)) {
    return status;
  }
  return score.misses.empty() ? kExitOk : kExitMissed;
}

}  // namespace quimbel::testset
