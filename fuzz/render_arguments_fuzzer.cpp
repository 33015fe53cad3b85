// quimbel-render's command line from any bytes, split into arguments at NUL bytes,
// and its strict UTF-8 decoding of the whole input. Errors stay on one printable line;
// accepted requests keep the limits; a short accepted sequence is rendered, as long as
// it was measured beforehand.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include "code_points.h"
#include "fuzz_check.h"
#include "sounds/wav_format.h"
#include "tools/render_options.h"
#include "tools/sequence_renderer.h"
#include "tools/utf8.h"
#include "tools/wav_header.h"

namespace quimbel::fuzz {
namespace {

// Rendering is checked only where it stays quick.
constexpr std::int64_t kRenderedSteps = 16;

std::vector<std::string_view> SplitAtNul(std::string_view bytes) {
  std::vector<std::string_view> args;
  if (bytes.empty()) return args;
  for (std::size_t start = 0;;) {
    const std::size_t end = bytes.find('\0', start);
    args.push_back(bytes.substr(start, end - start));
    if (end == std::string_view::npos) return args;
    start = end + 1;
  }
}

// Counts the samples of a rendering and keeps none.
class CountingSink final : public TrackSink {
 public:
  bool Write(std::span<const std::uint8_t> bytes) override {
    Require(bytes.size() % 2 == 0, "whole samples");
    samples += std::ssize(bytes) / 2;
    return true;
  }
  std::int64_t samples = 0;
};

bool IsCodePoint(char32_t c) { return c <= 0x10ffff && (c < 0xd800 || c > 0xdfff); }

void CheckDecoding(std::string_view bytes) {
  const auto decoded = DecodeUtf8(bytes);
  if (const auto* error = std::get_if<Utf8Error>(&decoded)) {
    Require(error->offset < bytes.size(), "the error lies inside the input");
    Require(std::holds_alternative<std::u32string>(DecodeUtf8(bytes.substr(0, error->offset))),
            "everything before the error is well formed");
    return;
  }
  const std::u32string& text = std::get<std::u32string>(decoded);
  Require(std::all_of(text.begin(), text.end(), IsCodePoint), "only code points");
  Require(EncodeUtf8(text) == bytes, "decoding is undone by encoding");
  Require(DecodeUtf8Lenient(bytes) == text, "strict and lenient agree on well-formed text");
}

void CheckSequence(const SequenceRequest& request, const std::vector<std::string_view>& args) {
  Require(request.passes >= 1, "at least one pass");
  const std::int64_t steps =
      std::int64_t{request.passes} * std::max<std::int64_t>(1, std::ssize(request.keys));
  Require(!request.output.empty(), "an output file");
  const std::string keys = EncodeUtf8(request.keys);
  Require(std::find(args.begin(), args.end(), keys) != args.end(), "keys as given");
  if (steps > kRenderedSteps) return;

  CountingSink sink;
  Require(RenderSequence(request.keys, request.tone, request.passes, sink), "rendered whole");
  Require(
      MeasureSequence(request.keys, request.tone, request.passes, kMostWavSamples) == sink.samples,
      "measured beforehand to the sample");
  const bool sounds = std::any_of(request.keys.begin(), request.keys.end(), [](char32_t c) {
    return std::u32string_view(U"0123456789ABCDabcd*#").find(c) != std::u32string_view::npos;
  });
  Require((sink.samples == 0) != sounds, "sound exactly when a key sounds");
  // From the press: the first key after 150 ms, at most 200 ms a step, 600 ms per
  // repeat, and the last clip's 200 ms.
  const std::int64_t most_ms = 150 + 200 * steps + 600 * request.passes + 200;
  Require(sink.samples <= most_ms * kSamplesPerMs, "no longer than the steps take");
}

}  // namespace
}  // namespace quimbel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quimbel;
  using namespace quimbel::fuzz;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckDecoding(bytes);

  const std::vector<std::string_view> args = SplitAtNul(bytes);
  const ParsedArguments parsed = ParseArguments(args);
  if (const auto* error = std::get_if<ArgumentError>(&parsed)) {
    Require(!error->message.empty(), "an error says something");
    Require(std::all_of(error->message.begin(), error->message.end(),
                        [](char c) { return c >= 0x20 && c < 0x7f; }),
            "an error is one printable line");
  } else if (const auto* clips = std::get_if<ClipsRequest>(&parsed)) {
    Require(!clips->directory.empty(), "a folder");
  } else if (const auto* sequence = std::get_if<SequenceRequest>(&parsed)) {
    CheckSequence(*sequence, args);
  }
  return 0;
}
