// The fine sweep and the data-sheet figures read from it: a model receiver with a
// known band and twist range must get exactly those figures back, and the verdicts
// must follow the profile's limits.
#include "tools/testset/receiver_figures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "sequencer/key_table.h"
#include "tools/testset/case_names.h"
#include "tools/testset/fine_cases.h"

namespace quimbel::testset {
namespace {

// Sorts the generated cases by the value in their signal, then checks that the steps have no gap
// and that the right keys were made at each of them.
TEST(FineSweep, StepsEachToneGroupByATenthOfAPercentOnEveryKey) {
  // From tone group to deviation to the keys seen there. The maps keep the deviations in rising
  // order, which the walk further down relies on, and the sets merge a key that comes twice.
  std::map<std::string, std::map<double, std::set<std::string>>> frequency;
  std::map<double, std::set<std::string>> twist;
  for (const TestCase& c : FineCases(DefaultProfile())) {
    const auto& signal = std::get<KeySignal>(c.signal);
    if (c.impairment == Impairment::Frequency) {
      // The parameter names the group that is moved; the tone of the other group must stay exactly
      // on its nominal frequency, or a failure could not be blamed on one tone.
      const double deviation =
          c.parameter == "low" ? signal.low_deviation_pct : signal.high_deviation_pct;
      EXPECT_EQ(c.parameter == "low" ? signal.high_deviation_pct : signal.low_deviation_pct, 0)
          << c.file;
      // The value is also kept as text, and that text must say what the signal really does.
      EXPECT_EQ(c.value, Decimal(deviation)) << c.file;
      frequency[c.parameter][deviation].insert(c.keys);
    } else {
      ASSERT_EQ(c.impairment, Impairment::Twist) << c.file;
      // Twist is the high tone's level minus the low tone's, so a negative value means a weaker
      // high tone. The subtraction may round, hence the comparison with a tolerance.
      EXPECT_DOUBLE_EQ(signal.high_dbm0 - signal.low_dbm0, std::stod(c.value)) << c.file;
      twist[std::stod(c.value)].insert(c.keys);
    }
  }
  ASSERT_EQ(frequency.size(), 2u);
  for (const auto& [group, steps] : frequency) {
    // From -5.0 % to +5.0 % in tenths there are 50 steps on either side; zero is left out.
    ASSERT_EQ(steps.size(), 100u) << group;
    // Counted in whole tenths of a percent, so that no rounding error adds up along the walk.
    int step = -50;
    for (const auto& [deviation, keys] : steps) {
      // Going through the decimal text and back gives the double nearest to that text, which can
      // be compared exactly.
      EXPECT_EQ(deviation, std::stod(Decimal(step / 10.0))) << group;
      EXPECT_EQ(keys.size(), 16u) << group << " " << deviation;
      // From -1 the count jumps by 2 to +1, over the missing zero: ..., -2, -1, 1, 2, ...
      step += step == -1 ? 2 : 1;
    }
  }
  // 49 values from -14 to +10 dB: 48 steps over 24 dB, half a decibel each on average.
  ASSERT_EQ(twist.size(), 49u);
  EXPECT_EQ(twist.begin()->first, -14);
  EXPECT_EQ(twist.rbegin()->first, 10);
  for (const auto& [db, keys] : twist) {
    // These four keys lie on the keypad's diagonal, so together they use each of the four low and
    // four high tones once.
    EXPECT_EQ(keys, (std::set<std::string>{"1", "5", "9", "D"})) << db;
  }
}

TEST(FineSweep, ExpectsWhatTheProfileDecides) {
  // A file name that was never generated gives an empty list here, which matches none of the
  // expectations below. In those, the empty string stands for no key, and two entries mean that
  // either result is accepted: +1.6 % lies between the 1.5 % that must decode and the 3.5 % that
  // must not.
  std::map<std::string, std::vector<std::string>> outcomes;
  for (const TestCase& c : FineCases(DefaultProfile())) outcomes[c.file] = c.outcomes;
  EXPECT_EQ(outcomes["fine-frequency-low-minus1.5-1.wav"], (std::vector<std::string>{"1"}));
  EXPECT_EQ(outcomes["fine-frequency-high-plus1.6-D.wav"], (std::vector<std::string>{"D", ""}));
  EXPECT_EQ(outcomes["fine-frequency-high-plus3.5-hash.wav"], (std::vector<std::string>{""}));
  EXPECT_EQ(outcomes["fine-twist-minus8dB-5.wav"], (std::vector<std::string>{"5"}));
  EXPECT_EQ(outcomes["fine-twist-minus8.5dB-5.wav"], (std::vector<std::string>{"5", ""}));
}

// A receiver that decodes a key when each tone lies within its own band and the twist
// within its range, and nothing otherwise.
struct ModelReceiver {
  double below_pct = -2.0;     // lowest deviation decoded, every tone
  double above_pct = 2.0;      // highest
  double refuses_from = 3.0;   // no key at this deviation or more, either way
  // Zero is no key's tone, so by default no tone is narrowed.
  int narrow_tone_hz = 0;      // this tone decodes only up to +1.0 %
  char weak_key = 0;           // this key fails at +1.0 % on its high tone alone
  double twist_low_db = -8.5;  // twist range decoded
  double twist_high_db = 4.0;
};

// Plays the receiver over the manifest rows: it works from the stated value of each row, not from
// any sound, and gives the decoded text by file name.
DecodedKeys Decode(const ModelReceiver& model, std::span<const ManifestRow> rows) {
  DecodedKeys decoded;
  for (const ManifestRow& row : rows) {
    const double value = std::stod(row.value);
    bool heard = true;
    if (row.impairment == Impairment::Twist) {
      // The margin keeps a step that equals the limit inside the range despite rounding, and is
      // far smaller than the distance between two steps.
      heard = value >= model.twist_low_db - 1e-9 && value <= model.twist_high_db + 1e-9;
    } else {
      const KeyRow& key = *FindKey(static_cast<unsigned char>(row.keys[0]));
      // Just the moved tone is tested against the band; the other one is at its nominal frequency
      // in these rows.
      const int tone = row.parameter == "low" ? key.low_hz : key.high_hz;
      const double above = tone == model.narrow_tone_hz ? 1.0 : model.above_pct;
      heard = value >= model.below_pct - 1e-9 && value <= above + 1e-9;
      if (row.keys[0] == model.weak_key && row.parameter == "high" && std::abs(value - 1.0) < 1e-9)
        heard = false;
      // With the default model, key 1 at +2.5 % is past the band's 2.0 but short of 3.0 and gives
      // "11": neither the key once nor silence, so the row counts neither as accepted nor as
      // refused.
      if (std::abs(value) < model.refuses_from - 1e-9 && !heard) {
        decoded[row.file] = row.keys + row.keys;  // between band and refusal: split
        continue;
      }
    }
    // Lower case, as some decoders print it: the figures read it as the key.
    decoded[row.file] = heard ? (row.keys == "D" ? "d" : row.keys) : "";
  }
  return decoded;
}

// The figures are read from manifest rows, so the cases are turned into rows first.
std::vector<ManifestRow> FineRows(const Profile& profile) {
  std::vector<ManifestRow> rows;
  for (const TestCase& c : FineCases(profile)) rows.push_back(RowOf(c, 8000, 2400));
  return rows;
}

// Gives a reference into `figures`, which must outlive it. A tone without a band throws, which
// GoogleTest reports as a failure of the running test.
const BandFigure& BandOf(const ReceiverFigures& figures, int tone_hz) {
  for (const BandFigure& band : figures.bands) {
    if (band.tone_hz == tone_hz) return band;
  }
  throw std::out_of_range("no band for " + std::to_string(tone_hz));
}

TEST(ReceiverFigures, GiveAModelReceiversBandAndTwistBack) {
  const Profile& profile = DefaultProfile();  // a key within 1.5 %, none from 3.5 %; -8 to +4 dB
  const auto rows = FineRows(profile);
  ModelReceiver model;
  model.below_pct = -1.9;
  model.above_pct = 2.3;
  model.narrow_tone_hz = 1209;
  // This key still decodes at +1.1 %, but the figure is the end of the unbroken run from zero, so
  // 1477 Hz is accepted up to +0.9 %, short of the profile's 1.5 %.
  model.weak_key = '6';  // 770 and 1477 Hz
  const ReceiverFigures figures = FiguresOf(rows, Decode(model, rows), &profile);

  ASSERT_EQ(figures.bands.size(), 8u);
  const BandFigure& wide = BandOf(figures, 697);
  EXPECT_DOUBLE_EQ(*wide.accepted_below_pct, -1.9);
  EXPECT_DOUBLE_EQ(*wide.accepted_above_pct, 2.3);
  // The middle of the band: (-1.9 + 2.3) / 2 = 0.2, with room for rounding.
  EXPECT_NEAR(*wide.CentrePct(), 0.2, 1e-12);
  // The model falls silent from 3.0 % on, inside the 3.5 % the profile asks for, so this side does
  // not spoil the verdict.
  EXPECT_DOUBLE_EQ(*wide.refused_below_pct, -3.0);
  EXPECT_DOUBLE_EQ(*wide.refused_above_pct, 3.0);
  EXPECT_EQ(wide.verdict, Verdict::Met);
  // One key failing at one step ends the band of its tone there, not of the other.
  EXPECT_DOUBLE_EQ(*BandOf(figures, 1477).accepted_above_pct, 0.9);
  EXPECT_EQ(BandOf(figures, 1477).verdict, Verdict::NotMet);
  EXPECT_DOUBLE_EQ(*BandOf(figures, 770).accepted_above_pct, 2.3);
  EXPECT_DOUBLE_EQ(*BandOf(figures, 1209).accepted_above_pct, 1.0);
  EXPECT_EQ(BandOf(figures, 1209).verdict, Verdict::NotMet);

  ASSERT_EQ(figures.twists.size(), 2u);
  // The first entry is the side with the weaker high tone, the second the side with the stronger
  // one.
  EXPECT_FALSE(figures.twists[0].high_stronger);
  EXPECT_DOUBLE_EQ(*figures.twists[0].accepted_db, -8.5);
  EXPECT_EQ(figures.twists[0].verdict, Verdict::Met);
  EXPECT_DOUBLE_EQ(*figures.twists[1].accepted_db, 4.0);
  EXPECT_EQ(figures.twists[1].verdict, Verdict::Met);
}

TEST(ReceiverFigures, JudgeEachFigureByTheProfilesLimits) {
  // Each row changes the default model and states the verdict for the band and for both twist
  // sides, so a change to one figure must leave the other two alone. A key decoded up to 3.6 %
  // breaks the limit at 3.5 %, while refusing from exactly 3.5 % still meets it. The last profile
  // sets no such limits, so even a band that ends at -0.5 % is not judged.
  const struct {
    const char* what;
    std::function<void(ModelReceiver&)> change;
    const char* profile;
    Verdict band;
    Verdict weaker;
    Verdict stronger;
  } table[] = {
      {"all within", [](ModelReceiver&) {}, "q24-att", Verdict::Met, Verdict::Met, Verdict::Met},
      {"band short of 1.5 % below", [](ModelReceiver& m) { m.below_pct = -1.4; }, "q24-att",
       Verdict::NotMet, Verdict::Met, Verdict::Met},
      {"a key at 3.5 %", [](ModelReceiver& m) { m.above_pct = m.refuses_from = 3.6; }, "q24-att",
       Verdict::NotMet, Verdict::Met, Verdict::Met},
      {"refusal from 3.5 % exactly", [](ModelReceiver& m) { m.refuses_from = 3.5; }, "q24-att",
       Verdict::Met, Verdict::Met, Verdict::Met},
      {"twist short of -8 dB", [](ModelReceiver& m) { m.twist_low_db = -7.5; }, "q24-att",
       Verdict::Met, Verdict::NotMet, Verdict::Met},
      {"twist short of +4 dB", [](ModelReceiver& m) { m.twist_high_db = 3.5; }, "q24-att",
       Verdict::Met, Verdict::Met, Verdict::NotMet},
      {"no frequency or twist limit", [](ModelReceiver& m) { m.below_pct = -0.5; }, "q24-ntt",
       Verdict::NotDecided, Verdict::NotDecided, Verdict::NotDecided},
  };
  for (const auto& row : table) {
    const Profile& profile = *FindProfile(row.profile);
    const auto rows = FineRows(profile);
    ModelReceiver model;
    row.change(model);
    const ReceiverFigures figures = FiguresOf(rows, Decode(model, rows), &profile);
    // The changes in the table apply to all tones alike, so one tone can speak for the rest.
    EXPECT_EQ(BandOf(figures, 941).verdict, row.band) << row.what;
    EXPECT_EQ(figures.twists[0].verdict, row.weaker) << row.what;
    EXPECT_EQ(figures.twists[1].verdict, row.stronger) << row.what;
  }
}

TEST(ReceiverFigures, PrintEachFigureWithItsLimitAndVerdict) {
  const Profile& profile = DefaultProfile();
  const auto rows = FineRows(profile);
  ModelReceiver model;
  // The lowest twist in the sweep, so the model decodes that whole side and the report can name no
  // value beyond it.
  model.twist_low_db = -14;
  const std::string report =
      FiguresReport(FiguresOf(rows, Decode(model, rows), &profile), &profile);
  EXPECT_NE(report.find("  697 Hz band: decoded from -2 % to +2 %, centre 0 %, no key from -3 % "
                        "and +3 %; limit: a key within ±1.5 %, none from ±3.5 %; met\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("  twist, high tone weaker: decoded to -14 dB; limit: a key down to "
                        "-8 dB; met\n"),
            std::string::npos)
      << report;
  // Without rows there is nothing to report, not even a heading.
  EXPECT_EQ(FiguresReport(FiguresOf({}, {}, &profile), &profile), "");
}

TEST(ReceiverFigures, AreNotDecidedWithoutAProfile) {
  const auto rows = FineRows(DefaultProfile());
  // The profile is what the figures are judged by; with a null one they are still worked out, but
  // left without a verdict.
  const ReceiverFigures figures = FiguresOf(rows, Decode(ModelReceiver{}, rows), nullptr);
  for (const BandFigure& band : figures.bands) EXPECT_EQ(band.verdict, Verdict::NotDecided);
  for (const TwistFigure& twist : figures.twists) EXPECT_EQ(twist.verdict, Verdict::NotDecided);
}

}  // namespace
}  // namespace quimbel::testset
