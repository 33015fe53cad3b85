#include "tools/render_options.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "tools/quoted.h"
#include "tools/testset/profile.h"
#include "tools/testset/sweeps.h"

namespace quimbel {

namespace {

// What the command line says before it is checked against the command.
struct RawArguments {
  std::vector<std::string_view> positionals;
  std::optional<std::string_view> tone;
  std::optional<std::string_view> passes;
  std::optional<std::string_view> output;
  std::optional<std::string_view> profile;
  std::optional<std::string_view> rate;
  bool force = false;
  bool help = false;
  bool limits = false;
  std::optional<std::string> error;  // the first one found
};

enum class OptionKind { Flag, Value, Unknown };

OptionKind KindOf(std::string_view name) {
  if (name == "--help" || name == "-h" || name == "--force" || name == "--limits") {
    return OptionKind::Flag;
  }
  if (name == "--tone" || name == "--passes" || name == "--output" || name == "-o" ||
      name == "--profile" || name == "--rate") {
    return OptionKind::Value;
  }
  return OptionKind::Unknown;
}

void Fail(RawArguments& raw, std::string message) {
  if (!raw.error) raw.error = std::move(message);
}

void Store(RawArguments& raw, std::string_view name, std::string_view value) {
  std::optional<std::string_view>& slot = name == "--tone"      ? raw.tone
                                          : name == "--passes"  ? raw.passes
                                          : name == "--profile" ? raw.profile
                                          : name == "--rate"    ? raw.rate
                                                                : raw.output;
  if (slot) return Fail(raw, "option " + Quoted(name) + " is given twice");
  slot = value;
}

RawArguments Scan(std::span<const std::string_view> args) {
  RawArguments raw;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      raw.positionals.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    const std::size_t equals = arg.starts_with("--") ? arg.find('=') : std::string_view::npos;
    const std::string_view name = arg.substr(0, equals);
    switch (KindOf(name)) {
      case OptionKind::Unknown:
        Fail(raw, "unknown option " + Quoted(name));
        break;
      case OptionKind::Flag:
        if (equals != std::string_view::npos) {
          Fail(raw, "option " + Quoted(name) + " takes no value");
        } else if (name == "--force") {
          raw.force = true;
        } else if (name == "--limits") {
          raw.limits = true;
        } else {
          raw.help = true;
        }
        break;
      case OptionKind::Value:
        if (equals != std::string_view::npos) {
          Store(raw, name, arg.substr(equals + 1));
        } else if (i + 1 < args.size()) {
          Store(raw, name, args[++i]);
        } else {
          Fail(raw, "option " + Quoted(name) + " needs a value");
        }
        break;
    }
  }
  return raw;
}

std::optional<int> ParsePasses(std::string_view text) {
  if (text.empty() ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 1 ||
      value > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(value);
}

// --profile, --rate and --limits belong to testset alone.
bool HasTestSetOptions(const RawArguments& raw) { return raw.profile || raw.rate || raw.limits; }

ParsedArguments ToClips(const RawArguments& raw) {
  if (raw.tone || raw.passes || raw.output || HasTestSetOptions(raw)) {
    return ArgumentError{"clips takes only a folder and --force"};
  }
  if (raw.positionals.size() < 2) return ArgumentError{"clips needs a folder: clips DIR"};
  if (raw.positionals.size() > 2) {
    return ArgumentError{"unexpected argument " + Quoted(raw.positionals[2])};
  }
  if (raw.positionals[1].empty()) return ArgumentError{"the folder name is empty"};
  return ClipsRequest{std::string(raw.positionals[1]), raw.force};
}

ParsedArguments ToSequence(const RawArguments& raw) {
  if (HasTestSetOptions(raw))
    return ArgumentError{"--profile, --rate and --limits belong to testset"};
  if (raw.positionals.size() < 2) return ArgumentError{"sequence needs a key string"};
  if (raw.positionals.size() > 2) {
    return ArgumentError{"unexpected argument " + Quoted(raw.positionals[2])};
  }
  SequenceRequest request;
  request.force = raw.force;

  const auto keys = DecodeUtf8(raw.positionals[1]);
  if (const auto* bad = std::get_if<Utf8Error>(&keys)) {
    return ArgumentError{"the key string is not valid UTF-8 (at byte offset " +
                         std::to_string(bad->offset) + ")"};
  }
  request.keys = std::get<std::u32string>(keys);

  if (!raw.tone) return ArgumentError{"sequence needs --tone 100 or --tone 50"};
  if (*raw.tone == "100") {
    request.tone = ToneSet::Long;
  } else if (*raw.tone == "50") {
    request.tone = ToneSet::Short;
  } else {
    return ArgumentError{"--tone must be 100 or 50, not " + Quoted(*raw.tone)};
  }

  if (raw.passes) {
    const std::optional<int> passes = ParsePasses(*raw.passes);
    if (!passes) {
      return ArgumentError{"--passes must be a whole number from 1 to " +
                           std::to_string(std::numeric_limits<int>::max()) + ", not " +
                           Quoted(*raw.passes)};
    }
    request.passes = *passes;
  }
  if (!raw.output)
    return ArgumentError{"sequence needs an output: -o FILE, or -o - for standard output"};
  if (raw.output->empty()) return ArgumentError{"the output file name is empty"};
  request.output = std::string(*raw.output);
  return request;
}

// The profile named, under its own name; the default if none is.
std::variant<std::string, ArgumentError> ProfileName(const RawArguments& raw) {
  if (!raw.profile) return std::string(testset::DefaultProfile().name);
  if (const testset::Profile* profile = testset::FindProfile(*raw.profile)) {
    return std::string(profile->name);
  }
  std::string known;
  for (const testset::Profile* profile : testset::AllProfiles()) {
    known += (known.empty() ? "" : ", ") + std::string(profile->name);
  }
  return ArgumentError{"unknown profile " + Quoted(*raw.profile) + " (known: " + known + ")"};
}

ParsedArguments ToLimits(const RawArguments& raw) {
  if (raw.tone || raw.passes || raw.output || raw.rate || raw.force || raw.positionals.size() > 1) {
    return ArgumentError{"--limits takes only --profile NAME"};
  }
  const auto name = ProfileName(raw);
  if (const auto* error = std::get_if<ArgumentError>(&name)) return *error;
  return LimitsRequest{std::get<std::string>(name)};
}

ParsedArguments ToTestSet(const RawArguments& raw) {
  if (raw.limits) return ToLimits(raw);
  if (raw.tone || raw.passes || raw.output) {
    return ArgumentError{"testset takes only a folder, --profile, --rate and --force"};
  }
  if (raw.positionals.size() < 2) return ArgumentError{"testset needs a folder: testset DIR"};
  if (raw.positionals.size() > 2) {
    return ArgumentError{"unexpected argument " + Quoted(raw.positionals[2])};
  }
  if (raw.positionals[1].empty()) return ArgumentError{"the folder name is empty"};
  const auto name = ProfileName(raw);
  if (const auto* error = std::get_if<ArgumentError>(&name)) return *error;
  TestSetRequest request{std::string(raw.positionals[1]), std::get<std::string>(name), 8000,
                         raw.force};
  if (raw.rate) {
    const auto rate = std::find_if(testset::kRates.begin(), testset::kRates.end(),
                                   [&](int r) { return std::to_string(r) == *raw.rate; });
    if (rate == testset::kRates.end()) {
      return ArgumentError{"--rate must be 8000, 16000 or 48000, not " + Quoted(*raw.rate)};
    }
    request.rate = *rate;
  }
  return request;
}

ParsedArguments ToScore(const RawArguments& raw) {
  if (raw.tone || raw.passes || raw.output || HasTestSetOptions(raw) || raw.force) {
    return ArgumentError{"score takes only a folder and a decoder output"};
  }
  if (raw.positionals.size() < 3) {
    return ArgumentError{"score needs a folder and a decoder output: score DIR DECODED.csv"};
  }
  if (raw.positionals.size() > 3) {
    return ArgumentError{"unexpected argument " + Quoted(raw.positionals[3])};
  }
  if (raw.positionals[1].empty()) return ArgumentError{"the folder name is empty"};
  if (raw.positionals[2].empty()) return ArgumentError{"the decoder output's file name is empty"};
  return ScoreRequest{std::string(raw.positionals[1]), std::string(raw.positionals[2])};
}

}  // namespace

ParsedArguments ParseArguments(std::span<const std::string_view> args) {
  const RawArguments raw = Scan(args);
  if (raw.help) return HelpRequest{};
  if (raw.error) return ArgumentError{*raw.error};
  if (raw.positionals.empty()) {
    return raw.limits ? ToLimits(raw) : ArgumentError{"missing command (try --help)"};
  }
  const std::string_view command = raw.positionals[0];
  if (command == "clips") return ToClips(raw);
  if (command == "sequence") return ToSequence(raw);
  if (command == "testset") return ToTestSet(raw);
  if (command == "score") return ToScore(raw);
  return ArgumentError{"unknown command " + Quoted(command) +
                       " (expected clips, sequence, testset or score)"};
}

}  // namespace quimbel
