/*
 * Builds one test case for each pairing of a swept value with a key, frequencies first and then
 * twist. Each case starts from a single key's nominal signal, changes one respect of it and has
 * its outcomes judged against the profile's limits. All are appended to one list, so the nesting
 * of the loops sets their order.
 */
#include "tools/testset/fine_cases.h"

#include <cmath>

#include "sequencer/key_table.h"
#include "tools/testset/case_names.h"
#include "tools/testset/sweeps.h"

namespace quimbel::testset {

namespace {

void Add(std::vector<TestCase>& cases, std::string file, Impairment impairment,
         std::string parameter, double value, std::string unit, std::vector<std::string> outcomes,
         KeySignal signal) {
  // Copied out first, because the signal itself is moved into the same case below.
  std::string keys = signal.keys;
  cases.push_back({std::move(file) + ".wav", std::move(keys), impairment, std::move(parameter),
                   Decimal(value), std::move(unit), std::move(outcomes), std::move(signal), 0});
}

// Each step counted in whole steps, so that 0.3 % is 3 * 0.1 rounded once, as written.
double Step(int steps, double step) { return std::round(steps * step * 1e6) / 1e6; }

void Frequencies(const Profile& profile, std::vector<TestCase>& cases) {
  for (const std::string_view group : {"low", "high"}) {
    for (int steps = 1; steps <= kFineFrequencySteps; ++steps) {
      const double magnitude = Step(steps, kFineFrequencyStepPct);
      for (const double deviation : {-magnitude, magnitude}) {
        for (const KeyRow& row : KeyTable) {
          KeySignal signal = NominalSignal(std::string(1, row.key));
          (group == "low" ? signal.low_deviation_pct : signal.high_deviation_pct) = deviation;
          // The limits are held against the magnitude, so a tone 1.5 % low and one 1.5 % high get
          // the same outcomes.
          auto outcomes =
              Judged(signal.keys, Within(magnitude, profile.frequency_accept_pct, Side::AtMost),
                     Within(magnitude, profile.frequency_reject_pct, Side::AtLeast));
          Add(cases,
              "fine-frequency-" + std::string(group) + "-" + Signed(deviation) + "-" +
                  KeyFileName(row.key),
              Impairment::Frequency, std::string(group), deviation, "%", std::move(outcomes),
              std::move(signal));
        }
      }
    }
  }
}

// As the coarse table: the twist shared out between the two tones.
void Twists(const Profile& profile, std::vector<TestCase>& cases) {
  // (10 - -14) / 0.5 gives 48 steps, and the loop takes in both ends: 49 values.
  const int steps =
      static_cast<int>(std::lround((kFineTwistHighestDb - kFineTwistLowestDb) / kFineTwistStepDb));
  for (int step = 0; step <= steps; ++step) {
    const double db = kFineTwistLowestDb + Step(step, kFineTwistStepDb);
    for (const char key : kFineTwistKeys) {
      KeySignal signal = NominalSignal(std::string(1, key));
      // At -14 dB the low tone lies 7 dB above the nominal level and the high one 7 dB below, so
      // the mean of the two levels in dB stays put.
      signal.low_dbm0 = kNominal.level_dbm0 - db / 2;
      signal.high_dbm0 = kNominal.level_dbm0 + db / 2;
      // Zero twist counts as inside whatever the limits are; any other value must meet both.
      const bool inside = db == 0 || (Within(db, profile.twist_accept_low_db, Side::AtLeast) &&
                                      Within(db, profile.twist_accept_high_db, Side::AtMost));
      auto outcomes = Judged(signal.keys, inside, false);
      Add(cases, "fine-twist-" + Signed(db) + "dB-" + KeyFileName(key), Impairment::Twist,
          "high over low", db, "dB", std::move(outcomes), std::move(signal));
    }
  }
}

}  // namespace

std::vector<TestCase> FineCases(const Profile& profile) {
  std::vector<TestCase> cases;
  Frequencies(profile, cases);
  Twists(profile, cases);
  return cases;
}

}  // namespace quimbel::testset
