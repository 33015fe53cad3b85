#include "tools/testset/testset_commands.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

#include "tools/output_file.h"
#include "tools/quoted.h"
#include "tools/render_commands.h"
#include "tools/staged_folder.h"
#include "tools/testset/manifest.h"
#include "tools/testset/receiver_figures.h"
#include "tools/testset/score_details.h"
#include "tools/testset/score_json.h"
#include "tools/testset/scorer.h"
#include "tools/testset/set_cases.h"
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

// A file of the set: a FIFO or device planted there is refused, not waited on.
std::variant<Input, std::string> OpenInSet(const std::string& path) {
  const auto fd = OpenSetFile(path);
  if (const auto* why = std::get_if<std::string>(&fd))
    return "cannot read " + Quoted(path) + ": " + *why;
  return Input{std::get<int>(fd), Quoted(path), true};
}

// The files the set now in the folder lists, which go when a new set replaces it; none
// without a manifest that can be read.
std::vector<std::string> OldSetFiles(const std::string& directory) {
  std::vector<std::string> files;
  const auto input = OpenSetFile(InFolder(directory, kManifestName));
  if (input.index() != 0) return files;
  LineReader lines(std::get<0>(input), "");
  const auto rows = ReadManifest(lines);
  ::close(std::get<0>(input));
  if (const auto* read = std::get_if<std::vector<ManifestRow>>(&rows)) {
    for (const ManifestRow& row : *read) files.push_back(row.file);
  }
  return files;
}

// The whole of a file opened, or a one-line error.
std::variant<std::string, std::string> ReadAll(const std::variant<Input, std::string>& input) {
  if (const auto* error = std::get_if<std::string>(&input))
    return std::variant<std::string, std::string>(std::in_place_index<1>, *error);
  const Input& file = std::get<Input>(input);
  std::string text;
  char buffer[65536];
  while (true) {
    const ssize_t got = ::read(file.fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const std::string error = "cannot read " + file.name + ": " + std::strerror(errno);
      if (file.owned) ::close(file.fd);
      return std::variant<std::string, std::string>(std::in_place_index<1>, error);
    }
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  if (file.owned) ::close(file.fd);
  return std::variant<std::string, std::string>(std::in_place_index<0>, std::move(text));
}

// The profile the set's description names; without a readable description, none.
const Profile* ProfileOfSet(const ScoreRequest& request) {
  const auto description = ReadAll(OpenInSet(InFolder(request.directory, kDescriptionName)));
  return description.index() == 0 ? ProfileOfDescription(std::get<0>(description)) : nullptr;
}

std::optional<std::string> WriteText(const std::string& path, bool force, const std::string& text) {
  auto opened = OutputFile::Open(path, force);
  if (auto* error = std::get_if<std::string>(&opened)) return *error;
  OutputFile& file = *std::get<std::unique_ptr<OutputFile>>(opened);
  file.Write({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  return file.Close();
}

// The picture of the sweeps; without a profile it shows the shares only, not the limits.
std::optional<std::string> WritePlot(const ScoreRequest& request, std::span<const ManifestRow> rows,
                                     const DecodedKeys& decoded, const Profile* profile) {
  const std::size_t slash = request.decoded.rfind('/');
  const std::string decoder =
      slash == std::string::npos ? request.decoded : request.decoded.substr(slash + 1);
  return WriteText(request.plot, request.force,
                   SweepPlotSvg("Share decoded as sent against each swept value: " + decoder,
                                SweepPanels(rows, decoded, profile)));
}

int Fail(std::ostream& err, const std::string& message, int status) {
  err << "quimbel-render: " << message << "\n";
  return status;
}

}  // namespace

// All or none: the set is made apart and put in place in one step, the manifest last.
int WriteTestSet(const TestSetRequest& request, std::ostream& err) {
  const Profile& profile = *FindProfile(request.profile);
  // Read a block at a time as the cases are built.
  std::vector<SpeechFile> speech;
  std::vector<Input> speech_files;
  const auto close_speech = [&] {
    for (const Input& file : speech_files) {
      if (file.owned) ::close(file.fd);
    }
    speech_files.clear();
  };
  for (const std::string& path : request.speech) {
    const auto input = OpenInput(path);
    if (const auto* error = std::get_if<std::string>(&input)) {
      close_speech();
      return Fail(err, *error, kExitUsage);
    }
    speech_files.push_back(std::get<Input>(input));
    speech.push_back({path, speech_files.back().fd});
  }
  auto built = SetCases(request, speech);
  close_speech();
  if (const auto* refusal = std::get_if<std::string>(&built)) {
    return Fail(err, *refusal, kExitUsage);
  }
  const std::vector<TestCase> cases = std::move(std::get<std::vector<TestCase>>(built));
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
    const auto samples = CaseSamples(test_case, request.rate, CodecNamed(request.codec));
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
       {std::pair{kDescriptionName,
                  SetDescription(profile, request.rate, cases, rows) + SetCasesNote(request)},
        std::pair{kManifestName, ManifestText(rows)}}) {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()),
                                              text.size());
    if (const auto error = set.Add(std::string(name), bytes)) {
      return Fail(err, *error, kExitFileError);
    }
  }
  if (const auto error = set.Publish(OldSetFiles(request.directory))) {
    return Fail(err, *error, kExitFileError);
  }
  return kExitOk;
}

int PrintLimits(const LimitsRequest& request, std::ostream& out, std::ostream& err) {
  return WriteToStandardOutput(LimitsText(*FindProfile(request.profile)), "the limits", out, err);
}

int ScoreTestSet(const ScoreRequest& request, std::ostream& out, std::ostream& err) {
  if (request.plot == "-") {
    return Fail(err,
                "--plot - would mix the picture into the score on standard output: name a file",
                kExitUsage);
  }
  const auto manifest_input = OpenInSet(InFolder(request.directory, kManifestName));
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
  const Profile* profile = ProfileOfSet(request);
  if (!request.plot.empty()) {
    if (const auto error = WritePlot(request, rows, std::get<DecodedKeys>(decoded), profile)) {
      return Fail(err, *error, kExitFileError);
    }
  }
  if (!request.json.empty()) {
    const std::string json = ScoreJson(rows, std::get<DecodedKeys>(decoded), score, profile);
    if (const auto error = WriteText(request.json, request.force, json)) {
      return Fail(err, *error, kExitFileError);
    }
  }
  const std::string report =
      ScoreReport(score) + ScoreDetails(rows, std::get<DecodedKeys>(decoded)) +
      FiguresReport(FiguresOf(rows, std::get<DecodedKeys>(decoded), profile), profile);
  if (const int status = WriteToStandardOutput(report, "the score", out, err)) return status;
  return score.misses.empty() ? kExitOk : kExitMissed;
}

}  // namespace quimbel::testset
