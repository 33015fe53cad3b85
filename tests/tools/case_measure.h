// Our own measurement of a key signal case from its samples: where its tones and
// pauses are, each tone's frequency, level and phase, and what sounds under the keys,
// each within a tenth of the step of the sweep it belongs to.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "sequencer/key_table.h"
#include "signal_analysis.h"
#include "tools/testset/cases.h"
#include "tools/testset/line_cases.h"
#include "tools/testset/sweeps.h"
#include "tools/testset/synthesis.h"

namespace quimbel::testset::measure {

using quimbel::testing::FitTwoTones;
using quimbel::testing::PeakFrequency;
using quimbel::testing::SoundingRuns;

inline double Dbm0(double peak) { return 20 * std::log10(peak / PeakOfDbm0(0)); }

inline const KeyRow& Key(char key) { return *FindKey(static_cast<unsigned char>(key)); }

inline std::vector<double> Samples(const TestCase& c, int rate) {
  const auto written = Synthesize(c, rate);
  if (const auto* refusal = std::get_if<std::string>(&written)) {
    ADD_FAILURE() << c.file << ": " << *refusal;
    return {};
  }
  const auto& s = std::get<std::vector<std::int16_t>>(written);
  return {s.begin(), s.end()};
}

// The angle's distance from the other, round the circle.
inline double AngleApart(double a, double b) {
  return std::fabs(std::remainder(a - b, 2 * std::numbers::pi));
}

// `written` are the case's samples as written; the case itself says what they should hold.
class Measured {
 public:
  Measured(const TestCase& c, std::vector<double> written, int rate)
      : case_(c), signal_(std::get<KeySignal>(c.signal)), rate_(rate), x_(std::move(written)) {
    TestCase clean = c;
    std::get<KeySignal>(clean.signal).snr_db.reset();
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

}  // namespace quimbel::testset::measure
