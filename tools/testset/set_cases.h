// Every case of the test set a command asks for: the profile's tables and the line
// cases, repeated over trials, with the user's speech where given; and each case's
// samples as a companded line would pass them on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "tools/render_options.h"
#include "tools/testset/cases.h"
#include "tools/testset/g711.h"
#include "tools/testset/speech_cases.h"

namespace quimbel::testset {

// The cases in the manifest's order, or a one-line refusal (a speech file that cannot
// be read or used). `speech` holds the files the request names, read.
std::variant<std::vector<TestCase>, std::string> SetCases(const TestSetRequest& request,
                                                          std::span<const SpeechFile> speech);

// The case's samples at `rate`, through the codec where one is named; or a refusal.
std::variant<std::vector<std::int16_t>, std::string> CaseSamples(const TestCase& test_case,
                                                                 int rate,
                                                                 std::optional<Codec> codec);

// What the description says of the trials, the seed, the codec and the speech.
std::string SetCasesNote(const TestSetRequest& request);

}  // namespace quimbel::testset
