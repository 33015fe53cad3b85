// Repeated trials: only what varies by chance is repeated, each trial drawn anew, and
// the same seed gives the same samples.
#include "tools/testset/trials.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "tools/testset/line_cases.h"
#include "tools/testset/synthesis.h"

namespace quimbel::testset {
namespace {

std::vector<TestCase> EveryCase(Prng& prng) {
  std::vector<TestCase> cases = BuildCases(DefaultProfile());
  for (TestCase& c : LineCases(DefaultProfile(), prng)) cases.push_back(std::move(c));
  return cases;
}

std::map<std::string, std::vector<std::int16_t>> Written(const std::vector<TestCase>& cases) {
  std::map<std::string, std::vector<std::int16_t>> files;
  for (const TestCase& c : cases) {
    files.emplace(c.file, std::get<std::vector<std::int16_t>>(Synthesize(c, 8000)));
  }
  return files;
}

TEST(Trials, RepeatOnlyTheCasesThatVaryByChanceEachDrawnAnew) {
  const std::vector<TestCase> once = WithTrials(EveryCase, 1, 0);
  const std::vector<TestCase> thrice = WithTrials(EveryCase, 3, 0);
  std::size_t by_chance = 0;
  for (const TestCase& c : once) by_chance += VariesByChance(c) ? 1 : 0;
  EXPECT_GT(by_chance, 0u);
  EXPECT_EQ(thrice.size(), once.size() + 2 * by_chance);

  const auto files = Written(thrice);
  ASSERT_EQ(files.size(), thrice.size()) << "every file name once";
  for (const char* name : {"noise-15dB", "noise-6dB", "phase-delay-2ms"}) {
    const std::string stem(name);
    const auto& first = files.at(stem + "-t01.wav");
    EXPECT_NE(first, files.at(stem + "-t02.wav")) << name;
    EXPECT_NE(first, files.at(stem + "-t03.wav")) << name;
    EXPECT_FALSE(files.contains(stem + ".wav")) << name;
  }
  // What does not vary by chance is there once, as without trials.
  const auto single = Written(once);
  EXPECT_EQ(files.at("tone-40ms.wav"), single.at("tone-40ms.wav"));
  EXPECT_EQ(files.at("frequency-opposite-plus2-5.wav"),
            single.at("frequency-opposite-plus2-5.wav"));
}

TEST(Trials, WriteTheSameSamplesForTheSameSeedAndOthersForAnother) {
  const auto a = Written(WithTrials(EveryCase, 2, 42));
  const auto b = Written(WithTrials(EveryCase, 2, 42));
  const auto c = Written(WithTrials(EveryCase, 2, 43));
  EXPECT_EQ(a, b);
  ASSERT_EQ(a.size(), c.size());
  for (const auto& [file, samples] : a) {
    const bool by_chance = file.find("-t0") != std::string::npos;
    EXPECT_EQ(samples != c.at(file), by_chance) << file;
  }
}

TEST(Trials, NameTheCaseATrialBelongsTo) {
  const struct {
    const char* file;
    const char* case_file;
  } table[] = {
      {"noise-15dB-t07.wav", "noise-15dB.wav"},
      {"phase-delay-2ms-t1000.wav", "phase-delay-2ms.wav"},
      {"noise-15dB.wav", "noise-15dB.wav"},
      {"talk-off-1.wav", "talk-off-1.wav"},
      {"a-t.wav", "a-t.wav"},
      {"a-tx1.wav", "a-tx1.wav"},
      {"a-t01", "a-t01"},
  };
  for (const auto& row : table) EXPECT_EQ(CaseOfFile(row.file), row.case_file) << row.file;
}

}  // namespace
}  // namespace quimbel::testset
