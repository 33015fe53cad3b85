// The command line of quimbel-render, parsed without touching the file system.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "sequencer/key_table.h"
#include "tools/utf8.h"

namespace quimbel {

inline constexpr int kMaxPasses = 1000;
// Passes times key-string length (an empty string counts one step per pass): keeps a
// rendering within a few hours of sound.
inline constexpr std::int64_t kMaxSteps = 50000;

inline constexpr std::string_view kUsage =
    "Usage: quimbel-render clips DIR [--force]\n"
    "       quimbel-render sequence KEYS --tone 100|50 [--passes N] -o FILE [--force]\n"
    "       quimbel-render --help\n"
    "\n"
    "clips     writes the 32 tone clips as S0.wav ... SF.wav and KS0.wav ... KSF.wav\n"
    "          into the existing folder DIR.\n"
    "sequence  writes what Quimbel sounds when \" OK \" is pressed on the key string KEYS\n"
    "          right after it starts, until the last clip has played out, as one WAV\n"
    "          file (8000 Hz, 16-bit, mono). Every character of KEYS is one step;\n"
    "          0-9, A-D (a-d too), * and # sound, other characters are silent steps;\n"
    "          a string without keys gives a file with no samples.\n"
    "\n"
    "  --tone 100|50   tone length in ms (the \"100 ms\" or \"50 ms\" choice)\n"
    "  --passes N      play the key string N times, as with repeat (default 1, at most 1000)\n"
    "  -o, --output FILE  the WAV file to write, exactly as named\n"
    "  --force         replace files that already exist\n"
    "  --              ends the options, for a key string that starts with '-'\n";

struct HelpRequest {
  bool operator==(const HelpRequest&) const = default;
};

struct ClipsRequest {
  std::string directory;
  bool force = false;
  bool operator==(const ClipsRequest&) const = default;
};

struct SequenceRequest {
  std::u32string keys;
  ToneSet tone = ToneSet::Long;
  int passes = 1;
  std::string output;
  bool force = false;
  bool operator==(const SequenceRequest&) const = default;
};

// One line, without a trailing newline; bytes of the arguments that are not printable
// ASCII appear as \xNN.
struct ArgumentError {
  std::string message;
  bool operator==(const ArgumentError&) const = default;
};

using ParsedArguments = std::variant<HelpRequest, ClipsRequest, SequenceRequest, ArgumentError>;

// The arguments after the program name. Defined for every input; throws nothing but
// std::bad_alloc.
ParsedArguments ParseArguments(std::span<const std::string_view> args);

}  // namespace quimbel
