#include "tools/render_commands.h"

#include "sounds/clip_set.h"
#include "sounds/wav_format.h"
#include "tools/output_file.h"
#include "tools/sequence_renderer.h"

namespace quimbel {

namespace {

std::string InFolder(const std::string& folder, const std::string& name) {
  return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

int WriteClips(const ClipsRequest& request, std::ostream& err) {
  // All or none: a taken name stops the export before the first file is written.
  if (!request.force) {
    for (const NamedClip& clip : AllClips()) {
      const std::string path = InFolder(request.directory, clip.name + ".wav");
      if (PathExists(path)) {
        err << "quimbel-render: " << AlreadyThere(path) << "\n";
        return kExitFileError;
      }
    }
  }
  for (const NamedClip& clip : AllClips()) {
    const std::string path = InFolder(request.directory, clip.name + ".wav");
    if (const auto error = WriteWholeFile(path, clip.image, request.force)) {
      err << "quimbel-render: " << *error << "\n";
      return kExitFileError;
    }
  }
  return kExitOk;
}

int WriteSequence(const SequenceRequest& request, std::ostream& err) {
  // Checked first only to spare a long rendering; the write itself never replaces.
  if (!request.force && PathExists(request.output)) {
    err << "quimbel-render: " << AlreadyThere(request.output) << "\n";
    return kExitFileError;
  }
  const auto samples = RenderSequence(request.keys, request.tone, request.passes);
  if (const auto error = WriteWholeFile(request.output, EncodeWav(samples), request.force)) {
    err << "quimbel-render: " << *error << "\n";
    return kExitFileError;
  }
  return kExitOk;
}

}  // namespace

int RunCommand(const ParsedArguments& arguments, std::ostream& out, std::ostream& err) {
  if (std::holds_alternative<HelpRequest>(arguments)) {
    out << kUsage;
    return kExitOk;
  }
  if (const auto* clips = std::get_if<ClipsRequest>(&arguments)) return WriteClips(*clips, err);
  if (const auto* sequence = std::get_if<SequenceRequest>(&arguments)) {
    return WriteSequence(*sequence, err);
  }
  err << "quimbel-render: " << std::get<ArgumentError>(arguments).message << "\n";
  return kExitUsage;
}

}  // namespace quimbel
