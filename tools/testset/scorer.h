// A decoder's output held against a test set's manifest: how many cases of each
// impairment it got right, and which it missed.
#pragma once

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

struct ImpairmentScore {
  Impairment impairment = Impairment::Keys;
  int cases = 0;
  int right = 0;
  int either_way = 0;          // cases between the accept and reject limits
  int either_way_as_sent = 0;  // of those, decoded as the keys were sent
};

struct Miss {
  std::string file;
  std::vector<std::string> outcomes;
  std::optional<std::string> decoded;  // as printed; none: the file has no line in the output
};

struct Score {
  std::vector<ImpairmentScore> impairments;  // in the order they first appear
  std::vector<Miss> misses;                  // in the manifest's order
};

// The score.
Score ScoreDecoder(std::span<const ManifestRow> manifest, const DecodedKeys& decoded);

// The table per impairment, then every miss on a line of its own.
std::string ScoreReport(const Score& score);

}  // namespace quimbel::testset
