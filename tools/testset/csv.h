// The few CSV rules the manifest and a decoder's output need (RFC 4180): fields joined
// by commas, a field with a comma, a quote or a line break quoted, quotes doubled.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quimbel::testset {

// One line, without its line break.
std::string CsvLine(std::span<const std::string> fields);

// The fields of one line (its line break, and a carriage return before it, already
// taken off), or nothing if a quoted field is not closed: then the field goes on in the
// next line, joined to this one by "\n".
std::optional<std::vector<std::string>> CsvFields(std::string_view line);

}  // namespace quimbel::testset
