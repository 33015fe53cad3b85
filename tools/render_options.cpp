/*
 * Turns the command line into one typed request or one error message, in two stages. Scan sorts
 * the arguments into a RawArguments by their form alone; ParseArguments then picks a converter by
 * the first positional, and that converter refuses options foreign to its command, checks the
 * values and builds the request. Problems travel as ArgumentError values, and the first one met is
 * the one reported. The raw fields are views into the caller's arguments, while the requests own
 * copies, so a result may outlive the arguments.
 */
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
#include "tools/testset/trials.h"

namespace quimbel {

namespace {

// What the command line says before it is checked against the command.
struct RawArguments {
  // The command name is element 0 and its operands follow, so a command with one operand wants a
  // size of exactly 2.
  std::vector<std::string_view> positionals;
  // An unset optional means the option was not given; a set but empty view means it was given
  // without content, as in --tone=, and is left for the converter to judge.
  std::optional<std::string_view> tone;
  std::optional<std::string_view> passes;
  std::optional<std::string_view> output;
  std::optional<std::string_view> profile;
  std::optional<std::string_view> rate;
  std::vector<std::string_view> speech;
  std::optional<std::string_view> codec;
  std::optional<std::string_view> trials;
  std::optional<std::string_view> seed;
  std::optional<std::string_view> plot;
  std::optional<std::string_view> json;
  bool force = false;
  bool help = false;
  bool limits = false;
  bool fine = false;
  std::optional<std::string> error;  // the first one found
};

enum class OptionKind { Flag, Value, Unknown };

// Matches whole names only, so --forc and -oFILE are both Unknown. A new value option needs a name
// here and a slot in Store, or Store would file it under output.
OptionKind KindOf(std::string_view name) {
  if (name == "--help" || name == "-h" || name == "--force" || name == "--limits" ||
      name == "--fine") {
    return OptionKind::Flag;
  }
  if (name == "--tone" || name == "--passes" || name == "--output" || name == "-o" ||
      name == "--profile" || name == "--rate" || name == "--speech" || name == "--codec" ||
      name == "--trials" || name == "--seed" || name == "--plot" || name == "--json") {
    return OptionKind::Value;
  }
  return OptionKind::Unknown;
}

// Keeps the first message and drops later ones, which lets Scan go on after an error and still
// notice a later --help.
void Fail(RawArguments& raw, std::string message) {
  if (!raw.error) raw.error = std::move(message);
}

// Expects a name that KindOf calls Value, since whatever matches no other branch lands in output.
// That is how -o and --output share one slot, and why giving both counts as twice.
void Store(RawArguments& raw, std::string_view name, std::string_view value) {
  if (name == "--speech") return raw.speech.push_back(value);  // once per recording
  std::optional<std::string_view>& slot = name == "--tone"      ? raw.tone
                                          : name == "--passes"  ? raw.passes
                                          : name == "--profile" ? raw.profile
                                          : name == "--rate"    ? raw.rate
                                          : name == "--codec"   ? raw.codec
                                          : name == "--trials"  ? raw.trials
                                          : name == "--seed"    ? raw.seed
                                          : name == "--plot"    ? raw.plot
                                          : name == "--json"    ? raw.json
                                                                : raw.output;
  if (slot) return Fail(raw, "option " + Quoted(name) + " is given twice");
  slot = value;
}

RawArguments Scan(std::span<const std::string_view> args) {
  RawArguments raw;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // A lone - is too short to be an option and stays positional, which lets it name standard
    // input. The size test also keeps arg[0] from being read on an empty argument.
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      raw.positionals.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    // Only long options split, and at the first =: --plot=a=b gives the name --plot and the value
    // a=b, while -o=x is looked up whole and is unknown. Without an =, npos makes substr return
    // the entire argument.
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
        } else if (name == "--fine") {
          raw.fine = true;
        } else {
          raw.help = true;
        }
        break;
      case OptionKind::Value:
        if (equals != std::string_view::npos) {
          Store(raw, name, arg.substr(equals + 1));
        } else if (i + 1 < args.size()) {
          // The next argument is taken whatever it looks like, so -o - works, and --output --help
          // stores --help as the output name instead of asking for help.
          Store(raw, name, args[++i]);
        } else {
          Fail(raw, "option " + Quoted(name) + " needs a value");
        }
        break;
    }
  }
  return raw;
}

// Digits only, the whole text, within the 64 bits.
std::optional<std::uint64_t> ParseWhole(std::string_view text) {
  // The digit test turns away signs, spaces and the empty text; leading zeros pass, so 007 is 7.
  if (text.empty() ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars reports overflow through ec: 18446744073709551615 passes and 18446744073709551616
  // does not.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Compares in 64 bits before narrowing, so 4294967297 is refused rather than wrapping to 1. The
// bound must not be negative, as the cast would turn it into a huge one.
std::optional<int> ParseCount(std::string_view text, int most) {
  const auto value = ParseWhole(text);
  if (!value || *value < 1 || *value > static_cast<std::uint64_t>(most)) return std::nullopt;
  return static_cast<int>(*value);
}

std::optional<int> ParsePasses(std::string_view text) {
  return ParseCount(text, std::numeric_limits<int>::max());
}

// These belong to testset alone, and --plot and --json to score.
bool HasTestSetOptions(const RawArguments& raw) {
  return raw.profile || raw.rate || raw.limits || !raw.speech.empty() || raw.codec || raw.trials ||
         raw.seed || raw.fine || raw.plot || raw.json;
}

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
  // These two come before HasTestSetOptions, which covers them as well but leads to a message that
  // names testset as their owner.
  if (raw.plot) return ArgumentError{"--plot belongs to score"};
  if (raw.json) return ArgumentError{"--json belongs to score"};
  if (HasTestSetOptions(raw)) {
    return ArgumentError{
        "--profile, --rate, --limits, --speech, --codec, --trials, --seed and --fine belong to "
        "testset"};
  }
  if (raw.positionals.size() < 2) return ArgumentError{"sequence needs a key string"};
  if (raw.positionals.size() > 2) {
    return ArgumentError{"unexpected argument " + Quoted(raw.positionals[2])};
  }
  SequenceRequest request;
  request.force = raw.force;

  // Decoded to code points because each character is one step, however many bytes it takes. An
  // empty key string is not refused, unlike an empty folder or file name.
  const auto keys = DecodeUtf8(raw.positionals[1]);
  if (const auto* bad = std::get_if<Utf8Error>(&keys)) {
    return ArgumentError{"the key string is not valid UTF-8 (at byte offset " +
                         std::to_string(bad->offset) + ")"};
  }
  request.keys = std::get<std::u32string>(keys);

  if (!raw.tone) return ArgumentError{"sequence needs --tone 100 or --tone 50"};
  // Compared as text, so 0100 is refused although it is the same number.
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

ParsedArguments ToSession(const RawArguments& raw) {
  if (raw.tone || raw.passes || HasTestSetOptions(raw)) {
    return ArgumentError{"session takes only a script, -o FILE and --force"};
  }
  if (raw.positionals.size() < 2) return ArgumentError{"session needs a script: session SCRIPT"};
  if (raw.positionals.size() > 2) {
    return ArgumentError{"unexpected argument " + Quoted(raw.positionals[2])};
  }
  // Only emptiness is checked; - goes through unchanged, and ReadScriptFile takes it as standard
  // input.
  if (raw.positionals[1].empty()) return ArgumentError{"the script's file name is empty"};
  if (!raw.output) {
    return ArgumentError{"session needs an output: -o FILE, or -o - for standard output"};
  }
  if (raw.output->empty()) return ArgumentError{"the output file name is empty"};
  return SessionRequest{std::string(raw.positionals[1]), std::string(*raw.output), raw.force};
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

// Serves both testset --limits and a bare --limits, so it accepts one positional or none. It tests
// the fields one by one because HasTestSetOptions would also refuse --profile and --limits itself.
ParsedArguments ToLimits(const RawArguments& raw) {
  if (raw.tone || raw.passes || raw.output || raw.rate || raw.force || raw.positionals.size() > 1 ||
      !raw.speech.empty() || raw.codec || raw.trials || raw.seed || raw.fine || raw.plot ||
      raw.json) {
    return ArgumentError{"--limits takes only --profile NAME"};
  }
  const auto name = ProfileName(raw);
  if (const auto* error = std::get_if<ArgumentError>(&name)) return *error;
  return LimitsRequest{std::get<std::string>(name)};
}

ParsedArguments ToTestSet(const RawArguments& raw) {
  // Comes first because --limits needs no folder and must not reach the checks below that demand
  // one.
  if (raw.limits) return ToLimits(raw);
  if (raw.tone || raw.passes || raw.output || raw.plot || raw.json) {
    return ArgumentError{
        "testset takes only a folder, --profile, --rate, --speech, --codec, --trials, --seed, "
        "--fine and --force"};
  }
  if (raw.positionals.size() < 2) return ArgumentError{"testset needs a folder: testset DIR"};
  if (raw.positionals.size() > 2) {
    return ArgumentError{"unexpected argument " + Quoted(raw.positionals[2])};
  }
  if (raw.positionals[1].empty()) return ArgumentError{"the folder name is empty"};
  const auto name = ProfileName(raw);
  if (const auto* error = std::get_if<ArgumentError>(&name)) return *error;
  TestSetRequest request;
  request.directory = std::string(raw.positionals[1]);
  request.profile = std::get<std::string>(name);
  request.force = raw.force;
  request.fine = raw.fine;
  if (raw.rate) {
    // Matching the decimal text of each known rate yields the number without a parse; 08000 finds
    // no match.
    const auto rate = std::find_if(testset::kRates.begin(), testset::kRates.end(),
                                   [&](int r) { return std::to_string(r) == *raw.rate; });
    if (rate == testset::kRates.end()) {
      return ArgumentError{"--rate must be 8000, 16000 or 48000, not " + Quoted(*raw.rate)};
    }
    request.rate = *rate;
  }
  for (const std::string_view file : raw.speech) {
    if (file.empty()) return ArgumentError{"a --speech file name is empty"};
    request.speech.emplace_back(file);
  }
  // Has to follow the --rate step, since by now request.rate holds either the chosen rate or the
  // default 8000. --codec ulaw with --rate 16000 fails here in whichever order the two were given.
  if (raw.codec) {
    if (*raw.codec != "ulaw" && *raw.codec != "alaw") {
      return ArgumentError{"--codec must be ulaw or alaw, not " + Quoted(*raw.codec)};
    }
    // Exchanges compand at 8000 Hz only.
    if (request.rate != testset::kRates.front()) {
      return ArgumentError{"--codec takes the rate of a telephone line, 8000 Hz, not " +
                           std::to_string(request.rate)};
    }
    request.codec = std::string(*raw.codec);
  }
  if (raw.trials) {
    const auto trials = ParseCount(*raw.trials, testset::kMostTrials);
    if (!trials) {
      return ArgumentError{"--trials must be a whole number from 1 to " +
                           std::to_string(testset::kMostTrials) + ", not " + Quoted(*raw.trials)};
    }
    request.trials = *trials;
  }
  // Seeds use the full 64-bit range and 0 is valid, so ParseWhole is called directly instead of
  // ParseCount, which starts at 1 and returns an int.
  if (raw.seed) {
    const auto seed = ParseWhole(*raw.seed);
    if (!seed) {
      return ArgumentError{"--seed must be a whole number from 0 to " +
                           std::to_string(std::numeric_limits<std::uint64_t>::max()) + ", not " +
                           Quoted(*raw.seed)};
    }
    request.seed = *seed;
  }
  return request;
}

ParsedArguments ToScore(const RawArguments& raw) {
  // --force counts as foreign unless a picture or JSON file is asked for, because otherwise score
  // has no file to replace.
  if (raw.tone || raw.passes || raw.output || raw.profile || raw.rate || raw.limits ||
      !raw.speech.empty() || raw.codec || raw.trials || raw.seed || raw.fine ||
      (raw.force && !raw.plot && !raw.json)) {
    return ArgumentError{
        "score takes only a folder, a decoder output, --plot FILE, --json FILE and --force"};
  }
  // The request uses an empty name to mean no file, so --plot= would otherwise be dropped without
  // a word.
  if (raw.plot && raw.plot->empty()) return ArgumentError{"the --plot file name is empty"};
  if (raw.json && raw.json->empty()) return ArgumentError{"the --json file name is empty"};
  if (raw.positionals.size() < 3) {
    return ArgumentError{"score needs a folder and a decoder output: score DIR DECODED.csv"};
  }
  if (raw.positionals.size() > 3) {
    return ArgumentError{"unexpected argument " + Quoted(raw.positionals[3])};
  }
  if (raw.positionals[1].empty()) return ArgumentError{"the folder name is empty"};
  if (raw.positionals[2].empty()) return ArgumentError{"the decoder output's file name is empty"};
  // Filled by position: the JSON name comes after force, in the order ScoreRequest declares its
  // fields.
  return ScoreRequest{std::string(raw.positionals[1]), std::string(raw.positionals[2]),
                      std::string(raw.plot.value_or("")), raw.force,
                      std::string(raw.json.value_or(""))};
}

}  // namespace

ParsedArguments ParseArguments(std::span<const std::string_view> args) {
  const RawArguments raw = Scan(args);
  // Help wins over any error and any command, so clips --bogus --help still gives the usage.
  if (raw.help) return HelpRequest{};
  if (raw.error) return ArgumentError{*raw.error};
  // Apart from --help, only --limits works without a command name.
  if (raw.positionals.empty()) {
    return raw.limits ? ToLimits(raw) : ArgumentError{"missing command (try --help)"};
  }
  const std::string_view command = raw.positionals[0];
  if (command == "clips") return ToClips(raw);
  if (command == "sequence") return ToSequence(raw);
  if (command == "session") return ToSession(raw);
  if (command == "testset") return ToTestSet(raw);
  if (command == "score") return ToScore(raw);
  return ArgumentError{"unknown command " + Quoted(command) +
                       " (expected clips, sequence, session, testset or score)"};
}

}  // namespace quimbel
