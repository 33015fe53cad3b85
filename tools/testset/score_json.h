// The score as JSON, for a program to read: every case with its expected and decoded
// keys and how it missed, the counts per impairment, the shares over trials and the
// talk-off rate, each interval beside its value. docs/decoder-testing.md gives the fields.
#pragma once

#include <span>
#include <string>

#include "tools/testset/manifest.h"
#include "tools/testset/profile.h"
#include "tools/testset/scorer.h"

namespace quimbel::testset {

// `profile` is the one the set's description names, or nullptr.
std::string ScoreJson(std::span<const ManifestRow> manifest, const DecodedKeys& decoded,
                      const Score& score, const Profile* profile);

}  // namespace quimbel::testset
