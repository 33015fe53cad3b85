/*
 * Gathers the trials of each case from the manifest and counts how often the decoded keys match an
 * allowed outcome and the keys sent. CaseShares does the counting; CaseSharesReport turns the
 * counts into percentages and lines.
 */
#include "tools/testset/case_shares.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "tools/testset/error_rates.h"
#include "tools/testset/trials.h"

namespace quimbel::testset {

std::vector<CaseShare> CaseShares(std::span<const ManifestRow> manifest,
                                  const DecodedKeys& decoded) {
  std::vector<CaseShare> shares;
  // Holds positions in `shares`, not pointers, which push_back could invalidate. Trials of one
  // case need not stand together in the manifest.
  std::map<std::string, std::size_t> index;
  for (const ManifestRow& row : manifest) {
    const std::string file = CaseOfFile(row.file);
    auto [at, added] = index.emplace(file, shares.size());
    if (added) shares.push_back({file, row.impairment, row.parameter, row.value, row.unit});
    CaseShare& share = shares[at->second];
    ++share.trials;
    const auto line = decoded.find(row.file);
    // The trial is counted already, so a missing line lowers both shares.
    if (line == decoded.end()) continue;
    const std::string keys = KeysRead(line->second);
    if (std::find(row.outcomes.begin(), row.outcomes.end(), keys) != row.outcomes.end()) {
      ++share.as_expected;
    }
    if (keys == row.keys) ++share.as_sent;
  }
  return shares;
}

std::string CaseSharesReport(std::span<const CaseShare> shares) {
  std::string report;
  for (const CaseShare& share : shares) {
    // Also keeps the count above zero for the interval and the division below.
    if (share.trials < 2) continue;
    const Interval expected = *ShareOf(share.as_expected, share.trials);
    char line[160];
    std::snprintf(line, sizeof line, "  %-44s %5d %6.1f %%  (%5.1f-%5.1f %%) %6.1f %%\n",
                  share.file.c_str(), share.trials, 100 * expected.value, 100 * expected.low,
                  100 * expected.high, 100.0 * share.as_sent / share.trials);
    report += line;
  }
  if (report.empty()) return report;
  return "Per case over its trials:\n"
         "  case                                         trials  as expected  (95 % interval)  "
         "as sent\n" +
         report;
}

}  // namespace quimbel::testset
