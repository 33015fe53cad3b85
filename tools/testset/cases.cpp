/*
 * Builds the cases of a test set by applying one impairment at a time to a nominal key signal and
 * noting what a receiver held to the profile may decode. CaseBuilder runs one method per kind of
 * impairment, and their order is the order of the list. A sweep takes its values from kSweeps,
 * alters a nominal signal, has Judged turn limits into outcomes and hands the lot to Add; Keys and
 * Speech fix their outcomes themselves. The functions at the end translate impairments to and from
 * their names and supply the nominal signal.
 */
#include "tools/testset/cases.h"

#include <array>

#include "sequencer/key_table.h"
#include "tools/testset/case_names.h"
#include "tools/testset/sweeps.h"
#include "tools/testset/talk_off.h"

namespace quimbel::testset {

namespace {

// The position of a name is the number of its enumerator, and both lookups below rely on that: a
// new Impairment needs its name at the same place here.
constexpr std::array<std::string_view, 14> kImpairmentNames{
    "frequency", "tone",       "pause", "twist",        "level", "noise",  "keys",
    "talk-off",  "succession", "phase", "interference", "speed", "corner", "talk-down"};

class CaseBuilder {
 public:
  explicit CaseBuilder(const Profile& profile) : profile_(profile) {}

  // Moves the list out, so a builder serves for one call.
  std::vector<TestCase> Build() {
    Frequencies();
    ToneLengths();
    Pauses();
    Twists();
    Levels();
    Noise();
    Keys();
    Speech();
    return std::move(cases_);
  }

 private:
  KeySignal Nominal(std::string keys) const { return NominalSignal(std::move(keys)); }

  void Add(std::string file, Impairment impairment, std::string parameter, std::string value,
           std::string unit, std::vector<std::string> outcomes, KeySignal signal) {
    // The case and its signal each hold the keys, so they are copied before the signal is moved
    // away.
    std::string keys = signal.keys;
    cases_.push_back({std::move(file) + ".wav", std::move(keys), impairment, std::move(parameter),
                      std::move(value), std::move(unit), std::move(outcomes), std::move(signal),
                      0});
  }

  // Each deviation on each of the four frequencies of a group: the keys of the keypad's
  // diagonal, 1, 5, 9 and D, take every low and every high frequency once.
  void Frequencies() {
    for (const std::string_view tone : {"low", "high", "both"}) {
      // Each magnitude gives 24 cases: three choices of tone, two signs, four keys. Magnitudes
      // must be above 0, as 0 with either sign would give the same file name twice.
      for (const double magnitude : kSweeps.frequency_pct.values) {
        for (const double deviation : {-magnitude, magnitude}) {
          for (const char key : {'1', '5', '9', 'D'}) {
            KeySignal signal = Nominal(std::string(1, key));
            // "both" passes this test and the next, so the two tones shift the same way by the
            // same percentage.
            if (tone != "high") signal.low_deviation_pct = deviation;
            if (tone != "low") signal.high_deviation_pct = deviation;
            // The limits are compared with the magnitude, so one bound covers both signs. The
            // outcomes are worked out before the call to Add because they read signal.keys, which
            // the call moves from.
            const std::vector<std::string> outcomes =
                Judged(signal.keys, Within(magnitude, profile_.frequency_accept_pct, Side::AtMost),
                       Within(magnitude, profile_.frequency_reject_pct, Side::AtLeast));
            Add("frequency-" + std::string(tone) + "-" + Signed(deviation) + "-" + KeyFileName(key),
                Impairment::Frequency, std::string(tone), Decimal(deviation), "%", outcomes,
                std::move(signal));
          }
        }
      }
    }
  }

  void ToneLengths() {
    std::size_t index = 0;
    for (const double ms : kSweeps.tone_ms.values) {
      KeySignal signal = Nominal(KeyAt(index++));
      // The cast drops any fraction while the file name keeps it, so the sweep must hold whole
      // milliseconds for the two to agree.
      signal.tone_ms = static_cast<int>(ms);
      const std::vector<std::string> outcomes =
          Judged(signal.keys, Within(ms, profile_.tone_accept_ms, Side::AtLeast),
                 Within(ms, profile_.tone_reject_ms, Side::AtMost));
      Add("tone-" + Decimal(ms) + "ms", Impairment::Tone, "tone", Decimal(ms), "ms", outcomes,
          std::move(signal));
    }
  }

  // The same key twice: only a pause tells two keys from one.
  void Pauses() {
    std::size_t index = 0;
    for (const double ms : kSweeps.pause_ms.values) {
      const std::string key = KeyAt(index++);
      KeySignal signal = Nominal(key + key);
      signal.pause_ms = static_cast<int>(ms);
      // A pause short enough to be bridged joins the two tones into one, so the other outcome is
      // the key once instead of no key: for "55" it is "5". Between the two limits either reading
      // is allowed.
      const std::vector<std::string> outcomes =
          Judged(signal.keys, Within(ms, profile_.pause_accept_ms, Side::AtLeast),
                 Within(ms, profile_.interruption_bridged_ms, Side::AtMost), key);
      Add("pause-" + Decimal(ms) + "ms", Impairment::Pause, "pause", Decimal(ms), "ms", outcomes,
          std::move(signal));
    }
  }

  // The twist is shared out between the two tones, so both stay well within the levels.
  // No source gives a twist that must be refused. No twist at all is the nominal signal.
  void Twists() {
    std::size_t index = 0;
    for (const double db : kSweeps.twist_db.values) {
      KeySignal signal = Nominal(KeyAt(index++));
      // A positive twist makes the high tone the louder: 4 dB puts the low tone 2 dB below the
      // nominal level and the high tone 2 dB above it.
      signal.low_dbm0 = kNominal.level_dbm0 - db / 2;
      signal.high_dbm0 = kNominal.level_dbm0 + db / 2;
      // Both bounds must be given and met. If the profile lacks one, Within is false and, except
      // at 0 dB, either outcome is allowed.
      const bool inside = db == 0 || (Within(db, profile_.twist_accept_low_db, Side::AtLeast) &&
                                      Within(db, profile_.twist_accept_high_db, Side::AtMost));
      const std::vector<std::string> outcomes = Judged(signal.keys, inside, false);
      Add("twist-" + Signed(db) + "dB", Impairment::Twist, "high over low", Decimal(db), "dB",
          outcomes, std::move(signal));
    }
  }

  // A receiver at a point of 0 dBr: its dBm are the set's dBm0. The nominal level is a key.
  void Levels() {
    std::size_t index = 0;
    for (const double dbm0 : kSweeps.level_dbm0.values) {
      KeySignal signal = Nominal(KeyAt(index++));
      signal.low_dbm0 = dbm0;
      signal.high_dbm0 = dbm0;
      // The nominal level is accepted even under a profile without level limits. The comparison is
      // exact, so the sweep must hold the very same number.
      const bool inside = dbm0 == kNominal.level_dbm0 ||
                          (Within(dbm0, profile_.level_accept_low_dbm, Side::AtLeast) &&
                           Within(dbm0, profile_.level_accept_high_dbm, Side::AtMost));
      const std::vector<std::string> outcomes =
          Judged(signal.keys, inside, Within(dbm0, profile_.level_reject_dbm, Side::AtMost));
      Add("level-" + Signed(dbm0) + "dBm0", Impairment::Level, "each tone", Decimal(dbm0), "dBm0",
          outcomes, std::move(signal));
    }
  }

  // No source here gives a ratio of signal to noise a receiver must meet.
  void Noise() {
    std::size_t index = 0;
    for (const double db : kSweeps.snr_db.values) {
      KeySignal signal = Nominal(KeyAt(index++));
      signal.snr_db = db;
      // With neither acceptance nor refusal, the key and no key both count as expected.
      const std::vector<std::string> outcomes = Judged(signal.keys, false, false);
      Add("noise-" + Decimal(db) + "dB", Impairment::Noise, "signal to noise", Decimal(db), "dB",
          outcomes, std::move(signal));
    }
  }

  void Keys() {
    std::string all;
    for (const KeyRow& row : KeyTable) {
      all += row.key;
      Add("key-" + KeyFileName(row.key), Impairment::Keys, "key", "", "", {std::string(1, row.key)},
          Nominal(std::string(1, row.key)));
    }
    // Comes after the loop, which has by then collected the keys in table order.
    Add("keys-all", Impairment::Keys, "all keys", "", "", {all}, Nominal(all));
  }

  void Speech() {
    for (std::size_t voice = 0; voice < kVoices.size(); ++voice) {
      // No keys are sent, so decoding none is the one outcome allowed. File names count voices
      // from 1, while the signal holds the index from 0.
      cases_.push_back({"talk-off-" + std::to_string(voice + 1) + ".wav",
                        "",
                        Impairment::TalkOff,
                        "voice pitch",
                        Decimal(kVoices[voice].pitch_hz),
                        "Hz",
                        {""},
                        SpeechSignal{static_cast<int>(voice)},
                        0});
    }
  }

  // Only borrowed: the profile must outlive the builder, which BuildCases makes and drops within
  // one expression.
  const Profile& profile_;
  std::vector<TestCase> cases_;
};

}  // namespace

std::string_view ImpairmentName(Impairment impairment) {
  return kImpairmentNames[static_cast<std::size_t>(impairment)];
}

// The match is exact, case included; a name not in the list gives no value instead of a default.
std::optional<Impairment> ImpairmentNamed(std::string_view name) {
  for (std::size_t i = 0; i < kImpairmentNames.size(); ++i) {
    if (kImpairmentNames[i] == name) return static_cast<Impairment>(i);
  }
  return std::nullopt;
}

// Both tones get the same level, so the twist is 0 dB. Fields not set here keep the defaults of
// KeySignal, and each sweep then changes only what it tests.
KeySignal NominalSignal(std::string keys) {
  KeySignal signal;
  signal.keys = std::move(keys);
  signal.tone_ms = kNominal.tone_ms;
  signal.pause_ms = kNominal.pause_ms;
  signal.low_dbm0 = kNominal.level_dbm0;
  signal.high_dbm0 = kNominal.level_dbm0;
  return signal;
}

std::vector<TestCase> BuildCases(const Profile& profile) { return CaseBuilder(profile).Build(); }

}  // namespace quimbel::testset
