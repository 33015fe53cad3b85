// A decoder's output over repeated trials: for each case, the share of its trials
// decoded as the profile expects and the share decoded as the keys were sent.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "tools/testset/manifest.h"
#include "tools/testset/scorer.h"

namespace quimbel::testset {

struct CaseShare {
  std::string file;  // the case's, without a trial's number
  Impairment impairment = Impairment::Keys;
  std::string parameter;
  std::string value;
  std::string unit;
  int trials = 0;
  int as_expected = 0;  // decoded as one of the outcomes the profile allows
  int as_sent = 0;      // decoded as exactly the keys sent
};

// One entry per case, in the manifest's order of its first trial. A file with no line in
// the decoder's output counts as neither.
std::vector<CaseShare> CaseShares(std::span<const ManifestRow> manifest,
                                  const DecodedKeys& decoded);

// The cases with more than one trial, one a line: trials, the share as expected with
// its 95 % interval, and the share as sent. Empty when no case has trials.
std::string CaseSharesReport(std::span<const CaseShare> shares);

}  // namespace quimbel::testset
