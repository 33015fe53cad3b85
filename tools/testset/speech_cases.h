// The talk-off and talk-down cases of a user's own speech recordings.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "tools/testset/cases.h"

namespace quimbel::testset {

// Speech is set to the active level of a loud talker on a line (or as near as full
// scale allows) and cut into talk-off pieces of this length; a shorter rest joins the
// piece before it.
inline constexpr double kSpeechDbm0 = -15;
inline constexpr double kPieceSeconds = 10;
inline constexpr double kShortestPieceSeconds = 1;
// Talk-down: this many pieces, each with one key under it at each speech-to-tone ratio.
inline constexpr std::size_t kTalkDownPieces = 4;

// One recording: its name for the manifest, and its file open for reading (not owned).
struct SpeechFile {
  std::string name;
  int fd = -1;
};

// The talk-off pieces of every recording, then the talk-down cases, at `rate`; or a
// one-line refusal naming the recording that cannot be used.
std::variant<std::vector<TestCase>, std::string> SpeechCases(std::span<const SpeechFile> files,
                                                             int rate);

}  // namespace quimbel::testset
