// A decoder's output held against a test set's manifest: how many cases of each
// impairment it got right, and which it missed.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tools/testset/manifest.h"

namespace quimbel::testset {

// What a decoder printed, file name to keys as printed. Lines "file,keys"; an optional
// heading "file,keys" before the first; blank lines skipped. A folder before the file's name is
// dropped, spaces around the keys too. Keys empty: nothing decoded. Each line is held
// against the manifest as it is read, so only the files it lists are kept.
using DecodedKeys = std::map<std::string, std::string>;
std::variant<DecodedKeys, std::string> ReadDecoded(LineReader& lines,
                                                   std::span<const ManifestRow> manifest);

// The keys a decoder printed as every figure counts them: a-d as A-D, the way the key
// table writes them.
std::string KeysRead(std::string printed);

// How a decoder's answer missed, by what it did to the keys sent:
//   false accept: a key where none may be, or keys besides those sent;
//   false reject: nothing, or only some of the keys, where more must be;
//   split: the keys sent, one of them heard twice or more;
//   wrong: another key in the place of one sent;
//   no line: the decoder's output has no line for the file.
enum class Fault { FalseAccept, FalseReject, Split, Wrong, NoLine };
inline constexpr int kFaults = 5;
std::string_view FaultName(Fault fault);

// The fault of keys (as KeysRead reads them, or none) outside the allowed outcomes.
Fault FaultOf(std::span<const std::string> outcomes, const std::string& sent,
              const std::optional<std::string>& decoded);

struct ImpairmentScore {
  Impairment impairment = Impairment::Keys;
  int cases = 0;
  int right = 0;
  int either_way = 0;                 // cases between the accept and reject limits
  int either_way_as_sent = 0;         // of those, decoded as the keys were sent
  std::array<int, kFaults> faults{};  // the misses, by Fault
};

struct Miss {
  std::string file;
  std::vector<std::string> outcomes;
  std::optional<std::string> decoded;  // as printed; none: the file has no line in the output
  Fault fault = Fault::Wrong;
};

struct Score {
  std::vector<ImpairmentScore> impairments;  // in the order they first appear
  std::vector<Miss> misses;                  // in the manifest's order
};

// The score.
Score ScoreDecoder(std::span<const ManifestRow> manifest, const DecodedKeys& decoded);

// Every impairment's counts added up.
ImpairmentScore Total(const Score& score);

// The table per impairment, its misses counted by fault, then every miss on a line of
// its own.
std::string ScoreReport(const Score& score);

}  // namespace quimbel::testset
