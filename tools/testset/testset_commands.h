// The testset and score commands of quimbel-render.
#pragma once

#include <ostream>

#include "tools/render_options.h"

namespace quimbel::testset {

// Writes every case's WAV file, then the manifest, into the folder; all or none of
// them when something stands in the way. Returns the exit status.
int WriteTestSet(const TestSetRequest& request, std::ostream& err);

// Prints the profile's limits with their sources.
int PrintLimits(const LimitsRequest& request, std::ostream& out, std::ostream& err);

// Prints the score to `out`; exit status 0 when every case is as expected, 1 when one
// is missed, 2 when the manifest or the decoder output cannot be read.
int ScoreTestSet(const ScoreRequest& request, std::ostream& out, std::ostream& err);

}  // namespace quimbel::testset
