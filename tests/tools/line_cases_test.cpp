// The cases beyond one impairment at a time, each measured back from its samples by our
// own analysis, within a tenth of the step of the sweep it belongs to.
#include "tools/testset/line_cases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "case_measure.h"

namespace quimbel::testset {
namespace {

using measure::Measured;
using measure::Samples;

TEST(LineCases, EveryCaseIsWhatItSaysAtEveryRate) {
  for (const Profile* profile : AllProfiles()) {
    for (const int rate : kRates) {
      Prng prng(7);
      for (const TestCase& c : LineCases(*profile, prng))
        Measured(c, Samples(c, rate), rate).Check();
    }
  }
}

// The manifest's value is the one thing of each case that varies along its table.
TEST(LineCases, StateTheValueThatVariesAndWhatAReceiverMayDecode) {
  Prng prng(7);
  std::map<std::string, TestCase> cases;
  for (TestCase& c : LineCases(DefaultProfile(), prng)) cases.emplace(c.file, std::move(c));
  using Outcomes = std::vector<std::string>;
  const struct {
    const char* file;
    const char* value;
    Outcomes outcomes;
  } table[] = {
      {"frequency-opposite-minus1.5-1.wav", "-1.5", {"1"}},
      {"frequency-opposite-plus2-5.wav", "2", {"5", ""}},
      {"frequency-opposite-plus3.5-D.wav", "3.5", {""}},
      {"succession-0ms-0-1.wav", "0", {"01", "0"}},
      {"succession-10ms-star-hash.wav", "10", {"*#", "*"}},
      {"phase-delay-5ms.wav", "5", {"4"}},
      {"dial-tone-9.wav", "-13", {"9", ""}},
      {"hum-60Hz-minus10dBm0.wav", "-10", {"5", ""}},
      {"speed-all-keys-backward.wav", "80", {"#*DCBA9876543210"}},
      {"corner-accept-twistminus8dB-lowminus1.5pct.wav", "-8", {"00"}},
      {"corner-accept-twistplus4dB-lowplus1.5pct.wav", "4", {"33"}},
      {"corner-reject-frequency-twistminus8dB.wav", "3.5", {""}},
      {"corner-reject-tone-twistplus4dB.wav", "23", {""}},
      {"corner-reject-level-twistminus8dB.wav", "-55", {""}},
      {"corner-reject-interruption-twistplus4dB.wav", "10", {"7"}},
  };
  for (const auto& row : table) {
    ASSERT_TRUE(cases.contains(row.file)) << row.file;
    const TestCase& c = cases.at(row.file);
    EXPECT_EQ(c.value, row.value) << row.file;
    EXPECT_EQ(c.outcomes, row.outcomes) << row.file;
  }
  // The corners: every limit the profile accepts at once, and one refused at a time.
  const KeySignal& accept =
      std::get<KeySignal>(cases.at("corner-accept-twistminus8dB-lowplus1.5pct.wav").signal);
  EXPECT_EQ(accept.high_dbm0, -25);
  EXPECT_EQ(accept.low_dbm0, -17);
  EXPECT_EQ(accept.low_deviation_pct, 1.5);
  EXPECT_EQ(accept.high_deviation_pct, -1.5);
  EXPECT_EQ(accept.tone_ms, 40);
  EXPECT_EQ(accept.pause_ms, 40);
  const KeySignal& level =
      std::get<KeySignal>(cases.at("corner-reject-level-twistplus4dB.wav").signal);
  EXPECT_EQ(level.high_dbm0, -55);
  EXPECT_EQ(level.low_dbm0, -59);
  EXPECT_EQ(level.tone_ms, 40);
}

// A profile that gives few limits: the nominal value stands in for the others, and a
// limit it does not give has no corner.
TEST(LineCases, TakeTheirCornersFromTheProfilesOwnLimits) {
  Prng prng(7);
  std::map<std::string, TestCase> cases;
  for (TestCase& c : LineCases(*FindProfile("etsi"), prng)) cases.emplace(c.file, std::move(c));
  std::vector<std::string> corners;
  for (const auto& [file, c] : cases) {
    if (c.impairment == Impairment::Corner) corners.push_back(file);
  }
  EXPECT_EQ(corners, (std::vector<std::string>{"corner-accept-twist0dB-low0pct.wav",
                                               "corner-reject-interruption-twist0dB.wav",
                                               "corner-reject-tone-twist0dB.wav"}));
  // Over 40 ms is a key under this profile, under 20 ms none; a pause over 40 ms parts two
  // keys, 15 ms of break is bridged.
  const auto& accept = std::get<KeySignal>(cases.at("corner-accept-twist0dB-low0pct.wav").signal);
  EXPECT_EQ(accept.tone_ms, 43);
  EXPECT_EQ(accept.pause_ms, 45);
  EXPECT_EQ(accept.low_dbm0, -10);
  EXPECT_EQ(cases.at("corner-reject-tone-twist0dB.wav").value, "17");
  EXPECT_EQ(cases.at("corner-reject-interruption-twist0dB.wav").value, "15");
  EXPECT_EQ(cases.at("speed-all-keys-forward.wav").value, "88");
  EXPECT_EQ(cases.at("frequency-opposite-plus5-D.wav").outcomes,
            (std::vector<std::string>{"D", ""}));
}

TEST(LineCases, DrawTheirPhasesFromTheGeneratorGiven) {
  Prng a(1);
  Prng b(1);
  Prng c(2);
  auto phases = [](const std::vector<TestCase>& cases) {
    std::vector<double> out;
    for (const TestCase& t : cases) out.push_back(std::get<KeySignal>(t.signal).low_phase);
    return out;
  };
  const auto first = phases(LineCases(DefaultProfile(), a));
  EXPECT_EQ(first, phases(LineCases(DefaultProfile(), b)));
  EXPECT_NE(first, phases(LineCases(DefaultProfile(), c)));
}

}  // namespace
}  // namespace quimbel::testset
