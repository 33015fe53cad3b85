// Whether a test set's folder holds what its manifest names, before a score is given.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <variant>

#include "tools/testset/manifest.h"

namespace quimbel::testset {

// A file of a set opened for reading, or why not (errno's text, or "not a file"): only a
// regular file is opened, and a FIFO planted in a set is not waited on.
std::variant<int, std::string> OpenSetFile(const std::string& path);

// A one-line reason the set is not whole, or nothing: there is at least one case, every
// case has the same rate, and each file is there, a WAV file of ours at that rate with
// the length its line gives. Reads one file at a time, and only its header and size.
std::optional<std::string> SetNotWhole(const std::string& folder,
                                       std::span<const ManifestRow> rows);

}  // namespace quimbel::testset
