// The cases beyond one impairment at a time, each measured back from its samples by our
// own analysis, within a tenth of the step of the sweep it belongs to.
#include "tools/testset/line_cases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "sequencer/key_table.h"
#include "signal_analysis.h"
#include "tools/testset/sweeps.h"
#include "tools/testset/synthesis.h"

namespace quimbel::testset {
namespace {

using quimbel::testing::FitTwoTones;
using quimbel::testing::PeakFrequency;
using quimbel::testing::SoundingRuns;

double Dbm0(double peak) { return 20 * std::log10(peak / PeakOfDbm0(0)); }

const KeyRow& Key(char key) { return *FindKey(static_cast<unsigned char>(key)); }

std::vector<double> Samples(const TestCase& c, int rate) {
  const auto written = Synthesize(c, rate);
  if (const auto* refusal = std::get_if<std::string>(&written)) {
    ADD_FAILURE() << c.file << ": " << *refusal;
    return {};
  }
  const auto& s = std::get<std::vector<std::int16_t>>(written);
  return {s.begin(), s.end()};
}

// The angle's distance from the other, round the circle.
double AngleApart(double a, double b) {
  return std::fabs(std::remainder(a - b, 2 * std::numbers::pi));
}

class Measured {
 public:
  Measured(const TestCase& c, int rate)
      : case_(c), signal_(std::get<KeySignal>(c.signal)), rate_(rate) {
    TestCase clean = c;
    std::get<KeySignal>(clean.signal).snr_db.reset();
    x_ = Samples(c, rate);
    clean_ = Samples(clean, rate);
  }

  void Check() {
    SCOPED_TRACE(case_.file + " at " + std::to_string(rate_) + " Hz");
    ASSERT_EQ(x_.size(), clean_.size());
    Lengths();
    for (std::size_t i = 0; i < signal_.keys.size(); ++i) KeyTones(i);
    Under();
    Noise();
  }

 private:
  double Ms(std::size_t samples) const { return 1000.0 * static_cast<double>(samples) / rate_; }
  std::size_t At(double ms) const {
    return static_cast<std::size_t>(std::llround(ms * rate_ / 1000));
  }

  // Tones and pauses by where the clean signal sounds; tones that run into each other
  // with no pause sound as one.
  void Lengths() {
    if (!signal_.under.empty()) return;  // sounds throughout; the keys are fitted below
    const auto runs = SoundingRuns(clean_, static_cast<std::size_t>(rate_ / 1000));
    const std::size_t keys = signal_.keys.size();
    const std::size_t expected_runs = signal_.pause_ms == 0 ? 1 : keys;
    ASSERT_EQ(runs.size(), expected_runs);
    const double tone = signal_.tone_ms + signal_.high_delay_ms;
    EXPECT_NEAR(Ms(runs[0].first), kLeadMs, 1000.0 / rate_);
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const double sounding = expected_runs == 1 ? keys * tone : tone;
      EXPECT_NEAR(Ms(runs[i].second - runs[i].first), sounding, kSweeps.tone_ms.step / 10);
      if (i > 0) {
        EXPECT_NEAR(Ms(runs[i].first - runs[i - 1].second), signal_.pause_ms,
                    kSweeps.pause_ms.step / 10);
      }
    }
    if (signal_.high_delay_ms > 0) {
      EXPECT_NEAR(Ms(runs[0].second - runs[0].first) - signal_.tone_ms, signal_.high_delay_ms,
                  kHighDelayStepMs / 10);
    }
  }

  // The i-th key where both its tones sound: their frequencies, levels and phases.
  void KeyTones(std::size_t i) {
    const KeyRow& key = Key(signal_.keys[i]);
    const auto start = static_cast<std::size_t>(ToneStart(signal_, i, rate_));
    const std::size_t delay = At(signal_.high_delay_ms);
    const std::span<const double> both =
        std::span<const double>(clean_).subspan(start + delay, At(signal_.tone_ms) - delay);
    if (signal_.under.empty()) {
      const double low = PeakFrequency(both, rate_, key.low_hz * 0.94, key.low_hz * 1.06);
      const double high = PeakFrequency(both, rate_, key.high_hz * 0.94, key.high_hz * 1.06);
      const double step = kSweeps.frequency_pct.step / 10;
      EXPECT_NEAR((low / key.low_hz - 1) * 100, signal_.low_deviation_pct, step);
      EXPECT_NEAR((high / key.high_hz - 1) * 100, signal_.high_deviation_pct, step);
    }
    const double low_hz = key.low_hz * (1 + signal_.low_deviation_pct / 100);
    const double high_hz = key.high_hz * (1 + signal_.high_deviation_pct / 100);
    const auto fit = FitTwoTones(both, low_hz, high_hz, rate_);
    EXPECT_NEAR(Dbm0(fit.low_peak), signal_.low_dbm0, kSweeps.level_dbm0.step / 10);
    EXPECT_NEAR(Dbm0(fit.high_peak), signal_.high_dbm0, kSweeps.level_dbm0.step / 10);
    EXPECT_NEAR(Dbm0(fit.high_peak) - Dbm0(fit.low_peak), signal_.high_dbm0 - signal_.low_dbm0,
                kSweeps.twist_db.step / 10);
    // A tone is sin(2 pi f (n + 1/2) / rate + phase) from its first sample n = 0.
    const double low_w = 2 * std::numbers::pi * low_hz / rate_;
    const double high_w = 2 * std::numbers::pi * high_hz / rate_;
    if (signal_.under.empty()) {
      EXPECT_LT(
          AngleApart(fit.low_phase, low_w * (static_cast<double>(delay) + 0.5) + signal_.low_phase),
          0.01);
      EXPECT_LT(AngleApart(fit.high_phase, high_w * 0.5 + signal_.high_phase), 0.01);
    }
  }

  // Dial tone or hum, alone before the first key.
  void Under() {
    if (signal_.under.empty()) return;
    const auto lead = std::span<const double>(clean_).first(At(kLeadMs));
    const double first = signal_.under.front().hz;
    const double second = signal_.under.size() > 1 ? signal_.under[1].hz : 3 * first;
    const auto fit = FitTwoTones(lead, first, second, rate_);
    EXPECT_NEAR(Dbm0(fit.low_peak), signal_.under.front().dbm0, kHumStepDb / 100);
    if (signal_.under.size() > 1) {
      EXPECT_NEAR(Dbm0(fit.high_peak), signal_.under[1].dbm0, kHumStepDb / 100);
    } else {
      EXPECT_LT(fit.high_peak, 1) << "nothing but the fundamental";
    }
  }

  // No profile gives a noise ratio a key must be decoded at: the corners are clean.
  void Noise() {
    EXPECT_FALSE(signal_.snr_db);
    EXPECT_EQ(x_, clean_);
  }

  const TestCase& case_;
  const KeySignal& signal_;
  int rate_;
  std::vector<double> x_;
  std::vector<double> clean_;
};

TEST(LineCases, EveryCaseIsWhatItSaysAtEveryRate) {
  for (const Profile* profile : AllProfiles()) {
    for (const int rate : kRates) {
      Prng prng(7);
      for (const TestCase& c : LineCases(*profile, prng)) Measured(c, rate).Check();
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
  // Over 40 ms is a key under this profile, under 20 ms none; 15 ms of break is bridged.
  const auto& accept = std::get<KeySignal>(cases.at("corner-accept-twist0dB-low0pct.wav").signal);
  EXPECT_EQ(accept.tone_ms, 43);
  EXPECT_EQ(accept.pause_ms, 100);
  EXPECT_EQ(accept.low_dbm0, -10);
  EXPECT_EQ(cases.at("corner-reject-tone-twist0dB.wav").value, "17");
  EXPECT_EQ(cases.at("corner-reject-interruption-twist0dB.wav").value, "15");
  EXPECT_EQ(cases.at("speed-all-keys-forward.wav").value, "143");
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
