#include "tools/testset/line_cases.h"

#include <numbers>

#include "sequencer/key_table.h"
#include "tools/testset/case_names.h"

namespace quimbel::testset {

namespace {

// The keys of the keypad's diagonal take every low and every high frequency once.
constexpr char kDiagonal[] = {'1', '5', '9', 'D'};

class LineCaseBuilder {
 public:
  LineCaseBuilder(const Profile& profile, Prng& prng) : profile_(profile), prng_(prng) {}

  std::vector<TestCase> Build() {
    OppositeDeviations();
    Successions();
    Phases();
    Interference();
    Speed();
    AcceptCorners();
    RejectCorners();
    return std::move(cases_);
  }

 private:
  void Add(std::string file, Impairment impairment, std::string parameter, std::string value,
           std::string unit, std::vector<std::string> outcomes, const KeySignal& signal) {
    cases_.push_back({std::move(file) + ".wav", signal.keys, impairment, std::move(parameter),
                      std::move(value), std::move(unit), std::move(outcomes), signal, 0});
  }

  // The low tone off one way, the high tone as far off the other: the key's two
  // frequencies as far apart in ratio as the deviation allows.
  void OppositeDeviations() {
    for (const double magnitude : profile_.frequency_pct.values) {
      for (const double low : {-magnitude, magnitude}) {
        for (const char key : kDiagonal) {
          KeySignal signal = NominalSignal(profile_, std::string(1, key));
          signal.low_deviation_pct = low;
          signal.high_deviation_pct = -low;
          const std::vector<std::string> outcomes =
              Judged(signal.keys, magnitude <= profile_.frequency_accept_pct,
                     magnitude >= profile_.frequency_reject_pct);
          Add("frequency-opposite-" + Signed(low) + "-" + KeyFileName(key), Impairment::Frequency,
              "opposite", Decimal(low), "%", outcomes, signal);
        }
      }
    }
  }

  // Two different keys with no pause, or a short one, between them: each tone is long
  // enough that the first key must come; no source says whether a change of key without
  // a pause makes a second.
  void Successions() {
    std::size_t index = 0;
    for (const int pause_ms : {0, 10}) {
      for (int pair = 0; pair < 4; ++pair) {
        const std::string first = KeyAt(index++);
        const std::string second = KeyAt(index++);
        KeySignal signal = NominalSignal(profile_, first + second);
        signal.pause_ms = pause_ms;
        Add("succession-" + std::to_string(pause_ms) + "ms-" + KeyFileName(first[0]) + "-" +
                KeyFileName(second[0]),
            Impairment::Succession, "pause between different keys", std::to_string(pause_ms), "ms",
            Judged(signal.keys, false, false, first), signal);
      }
    }
  }

  // Each tone starting at a phase of its own, the high one some ms after the low.
  void Phases() {
    std::size_t index = 0;
    for (const double delay : kHighDelaysMs) {
      KeySignal signal = NominalSignal(profile_, KeyAt(index++));
      signal.low_phase = 2 * std::numbers::pi * prng_.Uniform();
      signal.high_phase = 2 * std::numbers::pi * prng_.Uniform();
      signal.high_delay_ms = static_cast<int>(delay);
      const bool overlap_accepted = profile_.nominal_tone_ms - delay >= profile_.tone_accept_ms;
      Add("phase-delay-" + Decimal(delay) + "ms", Impairment::Phase, "high tone after low",
          Decimal(delay), "ms", Judged(signal.keys, overlap_accepted, false), signal);
    }
  }

  // No source states a level of dial tone or hum a receiver must work under.
  void Interference() {
    for (const char key : kDiagonal) {
      KeySignal signal = NominalSignal(profile_, std::string(1, key));
      for (const double hz : kDialToneHz) signal.under.push_back({hz, kDialToneDbm0});
      Add("dial-tone-" + KeyFileName(key), Impairment::Interference, "dial tone 350+440 Hz",
          Decimal(kDialToneDbm0), "dBm0", Judged(signal.keys, false, false), signal);
    }
    std::size_t index = 0;
    for (const double hz : kMainsHz) {
      for (const double dbm0 : kHumDbm0) {
        KeySignal signal = NominalSignal(profile_, KeyAt(index++));
        signal.under.push_back({hz, dbm0});
        Add("hum-" + Decimal(hz) + "Hz-" + Signed(dbm0) + "dBm0", Impairment::Interference,
            "hum " + Decimal(hz) + " Hz", Decimal(dbm0), "dBm0", Judged(signal.keys, false, false),
            signal);
      }
    }
  }

  // Every key at the shortest tone and pause the profile accepts, both ways through
  // the keypad so that each key follows two different ones.
  void Speed() {
    std::string forward;
    for (const KeyRow& row : KeyTable) forward += row.key;
    const std::string backward(forward.rbegin(), forward.rend());
    for (const auto& [name, keys] : {std::pair{"forward", forward}, {"backward", backward}}) {
      KeySignal signal = NominalSignal(profile_, keys);
      signal.tone_ms = profile_.tone_accept_ms;
      signal.pause_ms = profile_.pause_accept_ms;
      Add(std::string("speed-all-keys-") + name, Impairment::Speed, "tone and pause",
          std::to_string(signal.tone_ms + signal.pause_ms), "ms", {signal.keys}, signal);
    }
  }

  // The worst signal the profile accepts: the weaker tone at the lowest level, the
  // other `twist` dB from it, both tones off in opposite directions by the accepted
  // deviation, the shortest tone and pause accepted, in noise at the accepted ratio.
  KeySignal WorstAccepted(std::string keys, double twist, double low_deviation) const {
    KeySignal signal = NominalSignal(profile_, std::move(keys));
    const double weaker = profile_.level_accept_low_dbm0;
    signal.low_dbm0 = twist < 0 ? weaker - twist : weaker;
    signal.high_dbm0 = twist < 0 ? weaker : weaker + twist;
    signal.low_deviation_pct = low_deviation;
    signal.high_deviation_pct = -low_deviation;
    signal.tone_ms = profile_.tone_accept_ms;
    signal.pause_ms = profile_.pause_accept_ms;
    signal.snr_db = profile_.snr_accept_db;
    return signal;
  }

  std::vector<double> Twists() const {
    return {profile_.twist_accept_low_db, profile_.twist_accept_high_db};
  }

  // The same key twice, so that the shortest pause is there to be heard.
  void AcceptCorners() {
    std::size_t index = 0;
    for (const double twist : Twists()) {
      for (const double sign : {1.0, -1.0}) {
        const std::string key = KeyAt(index++);
        const double deviation = sign * profile_.frequency_accept_pct;
        KeySignal signal = WorstAccepted(key + key, twist, deviation);
        Add("corner-accept-twist" + Signed(twist) + "dB-low" + Signed(deviation) + "pct",
            Impairment::Corner, "accept limits, twist", Decimal(twist), "dB", {signal.keys},
            signal);
      }
    }
  }

  // One limit beyond the profile's, the rest at the worst accepted.
  void RejectCorners() {
    std::size_t index = 0;
    for (const double twist : Twists()) {
      const std::string suffix = "-twist" + Signed(twist) + "dB";
      const double accepted = profile_.frequency_accept_pct;
      {
        const double rejected = profile_.frequency_reject_pct;
        KeySignal signal = WorstAccepted(KeyAt(index++), twist, rejected);
        Add("corner-reject-frequency" + suffix, Impairment::Corner, "reject: frequency, opposite",
            Decimal(rejected), "%", {""}, signal);
      }
      {
        KeySignal signal = WorstAccepted(KeyAt(index++), twist, accepted);
        signal.tone_ms = profile_.tone_reject_ms;
        Add("corner-reject-tone" + suffix, Impairment::Corner, "reject: tone",
            std::to_string(signal.tone_ms), "ms", {""}, signal);
      }
      {
        KeySignal signal = WorstAccepted(KeyAt(index++), twist, accepted);
        // The stronger tone at the level refused, the weaker the twist below it.
        const double shift =
            profile_.level_reject_dbm0 - std::max(signal.low_dbm0, signal.high_dbm0);
        signal.low_dbm0 += shift;
        signal.high_dbm0 += shift;
        Add("corner-reject-level" + suffix, Impairment::Corner, "reject: stronger tone",
            Decimal(profile_.level_reject_dbm0), "dBm0", {""}, signal);
      }
      {
        const std::string key = KeyAt(index++);
        KeySignal signal = WorstAccepted(key + key, twist, accepted);
        signal.pause_ms = profile_.interruption_bridged_ms;
        Add("corner-reject-interruption" + suffix, Impairment::Corner, "interruption bridged",
            std::to_string(signal.pause_ms), "ms", {key}, signal);
      }
    }
  }

  const Profile& profile_;
  Prng& prng_;
  std::vector<TestCase> cases_;
};

}  // namespace

std::vector<TestCase> LineCases(const Profile& profile, Prng& prng) {
  return LineCaseBuilder(profile, prng).Build();
}

}  // namespace quimbel::testset
