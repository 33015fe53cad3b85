#include "tools/render_commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "sounds/clip_set.h"
#include "sounds/wav_format.h"
#include "tools/output_file.h"
#include "tools/quoted.h"
#include "tools/script_file.h"
#include "tools/sequence_renderer.h"
#include "tools/session_renderer.h"
#include "tools/testset/testset_commands.h"
#include "tools/wav_header.h"

namespace quimbel {

namespace {

std::string InFolder(const std::string& folder, const std::string& name) {
  return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

int FileError(std::ostream& err, const std::string& message) {
  err << "quimbel-render: " << message << "\n";
  return kExitFileError;
}

// Opens, fills and closes one output; a failure leaves no new file behind.
template <typename Fill>
int WriteOutput(const std::string& path, bool replace, std::ostream& err, Fill fill) {
  auto opened = OutputFile::Open(path, replace);
  if (const auto* error = std::get_if<std::string>(&opened)) return FileError(err, *error);
  OutputFile& file = *std::get<std::unique_ptr<OutputFile>>(opened);
  fill(file);
  if (const auto error = file.Close()) return FileError(err, *error);
  return kExitOk;
}

// All or none: anything in the way stops the export before the first file is opened,
// and the new files are put in place only once all of them are whole; if one cannot
// be, those already in place are taken back out. Each waits whole under a hidden
// name, closed, so that the 32 are never open at once.
int WriteClipsInto(const ClipsRequest& request, std::ostream& err) {
  for (const NamedClip& clip : AllClips()) {
    const std::string path = InFolder(request.directory, clip.name + ".wav");
    if (const auto refusal = OutputFile::Refusal(path, request.force)) {
      return FileError(err, *refusal);
    }
  }
  std::vector<std::unique_ptr<OutputFile>> files;
  for (const NamedClip& clip : AllClips()) {
    auto opened = OutputFile::Open(InFolder(request.directory, clip.name + ".wav"), request.force,
                                   OutputFile::Temporary::Named);
    if (const auto* error = std::get_if<std::string>(&opened)) return FileError(err, *error);
    OutputFile& file =
        *files.emplace_back(std::get<std::unique_ptr<OutputFile>>(std::move(opened)));
    file.Write(clip.image);
    if (const auto error = file.Finish()) return FileError(err, *error);
  }
  const EndingSignalsHeld held;
  for (auto published = files.begin(); published != files.end(); ++published) {
    if (const auto error = (*published)->Publish()) {
      while (published != files.begin()) (*--published)->Undo();
      return FileError(err, *error);
    }
  }
  for (const auto& file : files) file->Keep();
  return kExitOk;
}

// A folder that is not there is made, its parent not: a mistyped path should not grow
// a tree. A folder made here goes again when the clips cannot all be written.
int WriteClips(const ClipsRequest& request, std::ostream& err) {
  const bool made = ::mkdir(request.directory.c_str(), 0777) == 0;
  if (!made && errno != EEXIST) {
    return FileError(
        err, "cannot make the folder " + Quoted(request.directory) + ": " + std::strerror(errno));
  }
  const int status = WriteClipsInto(request, err);
  if (made && status != kExitOk) ::rmdir(request.directory.c_str());
  return status;
}

std::string Duration(std::int64_t samples) {
  const std::int64_t seconds = samples / kClipSampleRate;
  return std::to_string(seconds / 3600) + " h " + std::to_string(seconds / 60 % 60) + " min " +
         std::to_string(seconds % 60) + " s";
}

int TooLong(std::ostream& err) {
  err << "quimbel-render: the rendering would be longer than a WAV file holds (at most "
      << Duration(kMostWavSamples) << " of sound)\n";
  return kExitUsage;
}

int WriteSequence(const SequenceRequest& request, std::ostream& err) {
  // The header gives the length before the first sample, and the format's size fields
  // bound it: a rendering too long is refused before anything is opened.
  const auto length = MeasureSequence(request.keys, request.tone, request.passes, kMostWavSamples);
  if (!length) return TooLong(err);
  return WriteOutput(request.output, request.force, err, [&](OutputFile& file) {
    file.Write(WavHeader(*length));
    RenderSequence(request.keys, request.tone, request.passes, file);
  });
}

int WriteSession(const SessionRequest& request, std::ostream& err) {
  const auto text = ReadScriptFile(request.script);
  if (const auto* error = std::get_if<ScriptFileError>(&text)) {
    return FileError(err, error->message);
  }
  const auto actions =
      ReadSessionScript(std::get<std::string>(text), kMostWavSamples / kSamplesPerMs);
  if (const auto* error = std::get_if<ScriptError>(&actions)) {
    err << "quimbel-render: " << Quoted(request.script) << ", " << error->message << "\n";
    return kExitUsage;
  }
  const auto& session = std::get<std::vector<SessionAction>>(actions);
  const auto length = MeasureSession(session, kMostWavSamples);
  if (const auto* refusal = std::get_if<SessionRefusal>(&length)) {
    if (*refusal == SessionRefusal::TooLong) return TooLong(err);
    err << "quimbel-render: the session never ends: after its last line the player repeats "
           "the key string for ever (end it with stop or repeat off)\n";
    return kExitUsage;
  }
  return WriteOutput(request.output, request.force, err, [&](OutputFile& file) {
    file.Write(WavHeader(std::get<std::int64_t>(length)));
    RenderSession(session, file);
  });
}

}  // namespace

int WriteToStandardOutput(std::string_view text, std::string_view what, std::ostream& out,
                          std::ostream& err) {
  errno = 0;
  out << text << std::flush;
  if (out) return kExitOk;
  const int error = errno;
  err << "quimbel-render: cannot write " << what << " to standard output"
      << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << "\n";
  return kExitFileError;
}

int RunCommand(const ParsedArguments& arguments, std::ostream& out, std::ostream& err) {
  if (std::holds_alternative<HelpRequest>(arguments)) {
    return WriteToStandardOutput(kUsage, "the help", out, err);
  }
  if (const auto* clips = std::get_if<ClipsRequest>(&arguments)) return WriteClips(*clips, err);
  if (const auto* sequence = std::get_if<SequenceRequest>(&arguments)) {
    return WriteSequence(*sequence, err);
  }
  if (const auto* session = std::get_if<SessionRequest>(&arguments)) {
    return WriteSession(*session, err);
  }
  if (const auto* testset = std::get_if<TestSetRequest>(&arguments)) {
    return testset::WriteTestSet(*testset, err);
  }
  if (const auto* limits = std::get_if<LimitsRequest>(&arguments)) {
    return testset::PrintLimits(*limits, out, err);
  }
  if (const auto* score = std::get_if<ScoreRequest>(&arguments)) {
    return testset::ScoreTestSet(*score, out, err);
  }
  err << "quimbel-render: " << std::get<ArgumentError>(arguments).message << "\n";
  return kExitUsage;
}

}  // namespace quimbel
