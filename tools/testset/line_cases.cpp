#include "tools/testset/line_cases.h"

#include <algorithm>
#include <numbers>
#include <optional>
#include <set>

#include "sequencer/key_table.h"
#include "tools/testset/case_names.h"
#include "tools/testset/sweeps.h"

namespace quimbel::testset {

namespace {

// The keys of the keypad's diagonal take every low and every high frequency once.
constexpr char kDiagonal[] = {'1', '5', '9', 'D'};

// Of a sweep's values within the bound, the one nearest it: the worst the profile
// accepts, or the mildest it refuses. None where the source gives no bound.
std::optional<double> Nearest(const Sweep& sweep, const std::optional<Limit>& limit, Side side) {
  std::optional<double> nearest;
  for (const double value : sweep.values) {
    if (!Within(value, limit, side)) continue;
    if (!nearest || (side == Side::AtLeast ? value < *nearest : value > *nearest)) nearest = value;
  }
  return nearest;
}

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
    for (const double magnitude : kSweeps.frequency_pct.values) {
      for (const double low : {-magnitude, magnitude}) {
        for (const char key : kDiagonal) {
          KeySignal signal = NominalSignal(std::string(1, key));
          signal.low_deviation_pct = low;
          signal.high_deviation_pct = -low;
          const std::vector<std::string> outcomes =
              Judged(signal.keys, Within(magnitude, profile_.frequency_accept_pct, Side::AtMost),
                     Within(magnitude, profile_.frequency_reject_pct, Side::AtLeast));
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
        KeySignal signal = NominalSignal(first + second);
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
      KeySignal signal = NominalSignal(KeyAt(index++));
      signal.low_phase = 2 * std::numbers::pi * prng_.Uniform();
      signal.high_phase = 2 * std::numbers::pi * prng_.Uniform();
      signal.high_delay_ms = static_cast<int>(delay);
      const bool overlap_accepted =
          Within(kNominal.tone_ms - delay, profile_.tone_accept_ms, Side::AtLeast);
      Add("phase-delay-" + Decimal(delay) + "ms", Impairment::Phase, "high tone after low",
          Decimal(delay), "ms", Judged(signal.keys, overlap_accepted, false), signal);
    }
  }

  // No source states a level of dial tone or hum a receiver must work under.
  void Interference() {
    for (const char key : kDiagonal) {
      KeySignal signal = NominalSignal(std::string(1, key));
      for (const double hz : kDialToneHz) signal.under.push_back({hz, kDialToneDbm0});
      Add("dial-tone-" + KeyFileName(key), Impairment::Interference, "dial tone 350+440 Hz",
          Decimal(kDialToneDbm0), "dBm0", Judged(signal.keys, false, false), signal);
    }
    std::size_t index = 0;
    for (const double hz : kMainsHz) {
      for (const double dbm0 : kHumDbm0) {
        KeySignal signal = NominalSignal(KeyAt(index++));
        signal.under.push_back({hz, dbm0});
        Add("hum-" + Decimal(hz) + "Hz-" + Signed(dbm0) + "dBm0", Impairment::Interference,
            "hum " + Decimal(hz) + " Hz", Decimal(dbm0), "dBm0", Judged(signal.keys, false, false),
            signal);
      }
    }
  }

  // The shortest tone and pause the profile accepts, or the nominal ones where it
  // gives no limit (the nominal signal is a key under every profile).
  int ShortestTone() const {
    return static_cast<int>(Nearest(kSweeps.tone_ms, profile_.tone_accept_ms, Side::AtLeast)
                                .value_or(kNominal.tone_ms));
  }
  int ShortestPause() const {
    return static_cast<int>(Nearest(kSweeps.pause_ms, profile_.pause_accept_ms, Side::AtLeast)
                                .value_or(kNominal.pause_ms));
  }

  // Every key at the shortest cycle the profile accepts, both ways through the keypad
  // so that each key follows two different ones.
  void Speed() {
    std::string forward;
    for (const KeyRow& row : KeyTable) forward += row.key;
    const std::string backward(forward.rbegin(), forward.rend());
    for (const auto& [name, keys] : {std::pair{"forward", forward}, {"backward", backward}}) {
      KeySignal signal = NominalSignal(keys);
      signal.tone_ms = ShortestTone();
      signal.pause_ms = ShortestPause();
      Add(std::string("speed-all-keys-") + name, Impairment::Speed, "tone and pause",
          std::to_string(signal.tone_ms + signal.pause_ms), "ms", {signal.keys}, signal);
    }
  }

  // The worst signal the profile accepts: the weaker tone at the lowest level, the
  // other `twist` dB from it, both tones off in opposite directions by the accepted
  // deviation, the shortest tone and pause accepted. No profile gives a noise ratio a
  // key must be decoded at, so there is no noise. Where the profile gives no limit, the
  // nominal value stands in.
  KeySignal WorstAccepted(std::string keys, double twist, double low_deviation) const {
    KeySignal signal = NominalSignal(std::move(keys));
    const double weaker = Nearest(kSweeps.level_dbm0, profile_.level_accept_low_dbm, Side::AtLeast)
                              .value_or(kNominal.level_dbm0);
    signal.low_dbm0 = twist < 0 ? weaker - twist : weaker;
    signal.high_dbm0 = twist < 0 ? weaker : weaker + twist;
    signal.low_deviation_pct = low_deviation;
    signal.high_deviation_pct = -low_deviation;
    signal.tone_ms = ShortestTone();
    signal.pause_ms = ShortestPause();
    return signal;
  }

  std::set<double> Twists() const {
    return {Nearest(kSweeps.twist_db, profile_.twist_accept_low_db, Side::AtLeast).value_or(0),
            Nearest(kSweeps.twist_db, profile_.twist_accept_high_db, Side::AtMost).value_or(0)};
  }

  std::set<double> AcceptedDeviations() const {
    const double worst =
        Nearest(kSweeps.frequency_pct, profile_.frequency_accept_pct, Side::AtMost).value_or(0);
    return {worst, -worst};
  }

  // The same key twice, so that the shortest pause is there to be heard.
  void AcceptCorners() {
    std::size_t index = 0;
    for (const double twist : Twists()) {
      for (const double deviation : AcceptedDeviations()) {
        const std::string key = KeyAt(index++);
        const KeySignal signal = WorstAccepted(key + key, twist, deviation);
        Add("corner-accept-twist" + Signed(twist) + "dB-low" + Signed(deviation) + "pct",
            Impairment::Corner, "accept limits, twist", Decimal(twist), "dB", {signal.keys},
            signal);
      }
    }
  }

  // One limit the profile refuses at, the rest at the worst accepted; a limit the
  // profile does not give has no corner.
  void RejectCorners() {
    const auto frequency =
        Nearest(kSweeps.frequency_pct, profile_.frequency_reject_pct, Side::AtLeast);
    const auto tone = Nearest(kSweeps.tone_ms, profile_.tone_reject_ms, Side::AtMost);
    const auto level = Nearest(kSweeps.level_dbm0, profile_.level_reject_dbm, Side::AtMost);
    const auto interruption =
        Nearest(kSweeps.pause_ms, profile_.interruption_bridged_ms, Side::AtMost);
    const double accepted = *AcceptedDeviations().rbegin();
    std::size_t index = 0;
    for (const double twist : Twists()) {
      const std::string suffix = "-twist" + Signed(twist) + "dB";
      if (frequency) {
        const KeySignal signal = WorstAccepted(KeyAt(index++), twist, *frequency);
        Add("corner-reject-frequency" + suffix, Impairment::Corner, "reject: frequency, opposite",
            Decimal(*frequency), "%", {""}, signal);
      }
      if (tone) {
        KeySignal signal = WorstAccepted(KeyAt(index++), twist, accepted);
        signal.tone_ms = static_cast<int>(*tone);
        Add("corner-reject-tone" + suffix, Impairment::Corner, "reject: tone", Decimal(*tone), "ms",
            {""}, signal);
      }
      if (level) {
        KeySignal signal = WorstAccepted(KeyAt(index++), twist, accepted);
        // The stronger tone at the level refused, the weaker the twist below it.
        const double shift = *level - std::max(signal.low_dbm0, signal.high_dbm0);
        signal.low_dbm0 += shift;
        signal.high_dbm0 += shift;
        Add("corner-reject-level" + suffix, Impairment::Corner, "reject: stronger tone",
            Decimal(*level), "dBm0", {""}, signal);
      }
      if (interruption) {
        const std::string key = KeyAt(index++);
        KeySignal signal = WorstAccepted(key + key, twist, accepted);
        signal.pause_ms = static_cast<int>(*interruption);
        Add("corner-reject-interruption" + suffix, Impairment::Corner, "interruption bridged",
            Decimal(*interruption), "ms", {key}, signal);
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
