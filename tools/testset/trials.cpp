#include "tools/testset/trials.h"

#include <algorithm>
#include <cctype>

namespace quimbel::testset {

namespace {

constexpr std::string_view kWav = ".wav";

std::string TrialFile(const std::string& file, int trial, int trials) {
  const std::string number = std::to_string(trial);
  const std::size_t width = std::max<std::size_t>(2, std::to_string(trials).size());
  const std::string padded = std::string(width - number.size(), '0') + number;
  return file.substr(0, file.size() - kWav.size()) + "-t" + padded + std::string(kWav);
}

}  // namespace

bool VariesByChance(const TestCase& test_case) {
  const auto* signal = std::get_if<KeySignal>(&test_case.signal);
  return signal && (signal->snr_db || signal->low_phase != 0 || signal->high_phase != 0);
}

std::vector<TestCase> WithTrials(const std::function<std::vector<TestCase>(Prng&)>& build,
                                 int trials, std::uint64_t seed) {
  std::vector<TestCase> out;
  for (int trial = 1; trial <= trials; ++trial) {
    Prng prng(SeedOf("trial " + std::to_string(trial), seed));
    for (TestCase& test_case : build(prng)) {
      const bool by_chance = VariesByChance(test_case);
      if (trial > 1 && !by_chance) continue;
      if (by_chance && trials > 1) test_case.file = TrialFile(test_case.file, trial, trials);
      test_case.seed = seed;
      out.push_back(std::move(test_case));
    }
  }
  return out;
}

std::string CaseOfFile(std::string_view file) {
  if (!file.ends_with(kWav)) return std::string(file);
  const std::string_view stem = file.substr(0, file.size() - kWav.size());
  const std::size_t mark = stem.rfind("-t");
  if (mark == std::string_view::npos || mark + 2 == stem.size()) return std::string(file);
  const std::string_view number = stem.substr(mark + 2);
  if (!std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::string(file);
  }
  return std::string(stem.substr(0, mark)) + std::string(kWav);
}

}  // namespace quimbel::testset
