// The command line of quimbel-render, parsed without touching the file system.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sequencer/key_table.h"
#include "tools/utf8.h"

namespace quimbel {

// Kept in step with ParseArguments by hand: limits spelled out here, such as 1-1000 for --trials,
// are plain text, while the parser builds its message from testset::kMostTrials, so a changed
// constant needs a changed line. The 74 h 33 min 55 s come from the 32-bit sizes in a WAV file:
// 2^32 bytes at 8000 samples of 2 bytes a second are about 268435 s. The last line ends in a
// newline, so a printer need not add one.
inline constexpr std::string_view kUsage =
    "Usage: quimbel-render clips DIR [--force]\n"
    "       quimbel-render sequence KEYS --tone 100|50 [--passes N] -o FILE [--force]\n"
    "       quimbel-render session SCRIPT -o FILE [--force]\n"
    "       quimbel-render testset DIR [--profile NAME] [--rate HZ] [--speech FILE]...\n"
    "                      [--codec ulaw|alaw] [--trials N] [--seed N] [--fine]\n"
    "                      [--force]\n"
    "       quimbel-render testset --limits [--profile NAME]\n"
    "       quimbel-render score DIR DECODED.csv [--plot FILE.svg] [--json FILE.json]\n"
    "                      [--force]\n"
    "       quimbel-render --help\n"
    "\n"
    "clips     writes the 32 tone clips as S0.wav ... SF.wav and KS0.wav ... KSF.wav\n"
    "          into the folder DIR, made if it is not there.\n"
    "sequence  writes what Quimbel sounds when \" OK \" is pressed on the key string KEYS\n"
    "          right after it starts, until the last clip has played out, as one WAV\n"
    "          file (8000 Hz, 16-bit, mono), streamed as it is rendered. Every character\n"
    "          of KEYS is one step; 0-9, A-D (a-d too), * and # sound, other characters\n"
    "          are silent steps; a string without keys gives a file with no samples.\n"
    "          A rendering may last up to 74 h 33 min 55 s, the most a WAV file holds;\n"
    "          a longer one is refused before anything is written.\n"
    "session   writes what Quimbel sounds in a session of user actions, each at a time\n"
    "          in ms from the program's start, as SCRIPT (- for standard input) says,\n"
    "          from time 0 until the last clip has played out, as sequence does. One\n"
    "          action a line, \"MS ACTION [ARGUMENT]\"; times never go back; blank lines\n"
    "          and lines starting with # are skipped:\n"
    "            ok  stop (Borra/Stop/Reset)  key K (0-9 A-D * #)  type TEXT (added at\n"
    "            the end)  text [TEXT] (the whole key string)  tone 100|50\n"
    "            repeat on|off  sounds on|off (Sonidos)\n"
    "          The window starts empty, at 100 ms, repeat off, Sonidos on. A key\n"
    "          button's tone starts at its click, on the keys' clock. For example:\n"
    "            0 type 1234\n"
    "            0 ok\n"
    "            430 key 5\n"
    "            900 ok\n"
    "          A session that repeats for ever after its last line is refused.\n"
    "testset   writes a DTMF decoder test set into the existing folder DIR: one WAV file\n"
    "          (16-bit, mono, at --rate) per case and manifest.csv, which gives each file's\n"
    "          keys, what varies and by how much, and the result expected of a decoder:\n"
    "          the keys, \"reject\" for no key, or two outcomes joined by \"|\" for a case\n"
    "          between the profile's accept and reject limits. Tables sweep frequency\n"
    "          deviation, tone and pause length, twist, level and white noise; then all 16\n"
    "          keys and speech-like talk-off; then both tones off in opposite ways, two\n"
    "          keys with no or a 10 ms pause, random phases and the high tone a few ms\n"
    "          late, dial tone and hum under a key, 16 keys at the shortest cycle, and\n"
    "          the profile's accept and reject corners. The same command writes the\n"
    "          same bytes. description.txt says what the set is. The set is made apart\n"
    "          and put in place in one step: a run stopped part way leaves the old set,\n"
    "          or none.\n"
    "score     reads what a decoder printed for the test set in DIR, one line\n"
    "          \"file,keys\" per file (- reads standard input), and prints per impairment\n"
    "          how many cases it got right and its misses counted apart (false\n"
    "          accepts, false rejects, split keys, wrong keys), then every miss; with\n"
    "          trials, each case's share decoded as expected (95 % interval); with\n"
    "          talk-off, false keys per hour of speech; then the receiver's figures:\n"
    "          the recognition band of each tone and its centre, the twist it takes\n"
    "          each way, each beside the profile's limit: met, not met or not decided.\n"
    "\n"
    "  --profile NAME     the receiver limits of testset, one profile per source:\n"
    "                       q24-att  ITU-T Q.24 Annex A, AT&T column (the default; q24\n"
    "                                is another name for it)\n"
    "                       q24-ntt  ITU-T Q.24 Annex A, NTT column\n"
    "                       etsi     ETSI ES 201 235-3\n"
    "                     a case no limit of the source decides may go either way\n"
    "  --limits           print the profile's limits, each with its source\n"
    "  --rate HZ          the sample rate of testset: 8000 (default), 16000 or 48000\n"
    "  --speech FILE      talk-off and talk-down from your own speech, once per file:\n"
    "                     WAV of 8-32-bit PCM or float, 8000-384000 Hz, any channels\n"
    "                     and length; anything else is refused\n"
    "  --codec ulaw|alaw  pass every file through G.711 mu-law or A-law and back\n"
    "                     (at --rate 8000 only, as on a telephone line)\n"
    "  --fine             testset: in place of the tables, the fine sweep a receiver's\n"
    "                     data-sheet figures are read from: one tone group off by 0.1 %\n"
    "                     steps to 5 % each way on all 16 keys, and twist from -14 to\n"
    "                     +10 dB in 0.5 dB steps on keys 1, 5, 9 and D\n"
    "  --trials N         N versions (1-1000) of each case that varies by chance\n"
    "  --seed N           the seed of the noise and phases (default 0)\n"
    "  --plot FILE.svg    score: draw each sweep's detection with the profile's limits\n"
    "  --json FILE.json   score: every case's expected and decoded keys and every\n"
    "                     figure, for a program to read\n"
    "  --tone 100|50      tone length in ms (the \"100 ms\" or \"50 ms\" choice)\n"
    "  --passes N         play the key string N times, as with repeat (default 1)\n"
    "  -o, --output FILE  where the WAV file goes, exactly as named; - is standard output\n"
    "  --force            replace a file or a link that already exists\n"
    "  --                 ends the options, for a key string that starts with '-'\n"
    "  -h, --help         print this text and exit\n"
    "\n"
    "What stands at FILE (or at a file's name in DIR) decides what is written:\n"
    "  nothing            a new file, written whole or not at all\n"
    "  a regular file     refused; with --force replaced by the new file in one step\n"
    "  a symbolic link    refused; with --force the link itself is replaced in one step,\n"
    "                     nothing is written through it\n"
    "  a character device, a FIFO, a socket\n"
    "                     written into, never replaced (--force is not needed); a FIFO\n"
    "                     waits for its reader\n"
    "  -, /dev/stdout, /dev/fd/N\n"
    "                     the program's own open file; refused if it is a terminal\n"
    "  a directory, a block device\n"
    "                     refused\n"
    "\n"
    "Exit status: 0 written; 1 the output could not be written (nothing half-made is\n"
    "left where a new file was to be); 2 a bad command line or a rendering too long.\n"
    "score: 0 every case as expected; 1 a case missed, or the report could not be\n"
    "written; 2 a bad command line, a set that is not whole (a file missing or not\n"
    "as its manifest line says), or a manifest or decoder output that cannot be read.\n";

// Carries nothing, since the text to print is kUsage. As the first alternative of ParsedArguments
// it is also what a default-constructed ParsedArguments holds.
struct HelpRequest {
  // std::variant can be compared with == only if each alternative can, so even this type defines
  // it, though its objects are all equal.
  bool operator==(const HelpRequest&) const = default;
};

// A profile's limits printed with their sources.
struct LimitsRequest {
  // The profile's own name as ProfileName resolves it, so an alias is already replaced and the
  // default already filled in.
  std::string profile;
  bool operator==(const LimitsRequest&) const = default;
};

// ToClips fills this by position, as the session, limits and score converters fill theirs, so a
// field moved or inserted in one of these structs can change which value lands where.
struct ClipsRequest {
  std::string directory;
  bool force = false;
  bool operator==(const ClipsRequest&) const = default;
};

// A session of timed user actions, from a script file ("-" for standard input).
struct SessionRequest {
  // ReadScriptFile treats only the exact name - as standard input, so ./- reaches a file of that
  // name.
  std::string script;
  // Never empty after parsing, because ToSession insists on -o and there is no default output; -
  // stands for standard output and is passed on unchanged.
  std::string output;
  bool force = false;
  bool operator==(const SessionRequest&) const = default;
};

struct SequenceRequest {
  // Code points, not bytes, so that one character is one step: a two-byte UTF-8 character takes
  // one element. It may be empty, which asks for a track without samples.
  std::u32string keys;
  // The default does not survive into a parsed request, since --tone is required: 100 gives Long
  // and 50 gives Short.
  ToneSet tone = ToneSet::Long;
  // From 1 to the largest int. Given 3, RenderSequence ticks the repeat box and unticks it after
  // the second pause, as the third pass begins; given 1, it leaves the box unticked.
  int passes = 1;
  std::string output;
  bool force = false;
  bool operator==(const SequenceRequest&) const = default;
};

// One line, without a trailing newline; bytes of the arguments that are not printable
// ASCII appear as \xNN.
// A decoder test set written into an existing folder.
struct TestSetRequest {
  // Has to name a folder that is already there, unlike the folder of clips, which is made when
  // missing; the parser only checks that the name is not empty.
  std::string directory;
  std::string profile;  // a name FindProfile knows
  // One of testset::kRates, and the first of them whenever codec is set: ToTestSet refuses a codec
  // at another rate. Code that builds a request by hand has to keep that pairing itself.
  int rate = 8000;
  bool force = false;
  // In command-line order with repeats kept, and without empty names. An empty list means no
  // --speech was given.
  std::vector<std::string> speech;  // the user's recordings for talk-off and talk-down
  // Empty means no --codec was given; the parser lets only the two lower-case spellings through,
  // so ULAW is refused.
  std::string codec;                // "", "ulaw" or "alaw"
  // From 1 to testset::kMostTrials after parsing; 1 also stands when --trials is absent.
  int trials = 1;
  // Any 64-bit value. A request with --seed 0 equals one without --seed, so the two cannot be told
  // apart later.
  std::uint64_t seed = 0;
  bool fine = false;  // the fine sweep in place of the tables
  bool operator==(const TestSetRequest&) const = default;
};

// A decoder's output scored against a test set's manifest; "-" reads standard input.
struct ScoreRequest {
  std::string directory;
  std::string decoded;
  std::string plot;    // where the SVG picture of the sweeps goes; empty for none
  bool force = false;  // the picture and the JSON replace files already there
  // Declared after force, and the positional initialiser in ToScore keeps that order; plot and
  // json are both strings, so swapping them would compile and send each file to the other's name.
  std::string json;    // where the results go as JSON; empty for none
  bool operator==(const ScoreRequest&) const = default;
};

// Returned as one more alternative, not thrown, so a caller learns of a bad command line by asking
// the variant which type it holds. Only one error travels, the first that Scan or a converter met.
struct ArgumentError {
  // Describes the problem without the program's name or a closing newline, which are left to
  // whoever prints it.
  std::string message;
  bool operator==(const ArgumentError&) const = default;
};

using ParsedArguments = std::variant<HelpRequest, ClipsRequest, SequenceRequest, SessionRequest,
                                     TestSetRequest, LimitsRequest, ScoreRequest, ArgumentError>;

// The arguments after the program name. Defined for every input; throws nothing but
// std::bad_alloc.
ParsedArguments ParseArguments(std::span<const std::string_view> args);

}  // namespace quimbel
