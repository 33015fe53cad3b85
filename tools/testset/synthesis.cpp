#include "tools/testset/synthesis.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <type_traits>
#include <variant>

#include "sequencer/key_table.h"
#include "tools/testset/talk_off.h"

namespace quimbel::testset {

namespace {

// Talk-off is spoken at about the level of a loud talker on a line.
constexpr double kSpeechDbm0 = -15;

std::int64_t Samples(int ms, int rate) { return std::int64_t{ms} * rate / 1000; }

std::vector<double> KeyTones(const KeySignal& signal, int rate, std::uint64_t seed) {
  const std::size_t keys = signal.keys.size();
  const std::int64_t total =
      Samples(kLeadMs + kTrailMs, rate) +
      static_cast<std::int64_t>(keys) * Samples(signal.tone_ms + signal.high_delay_ms, rate) +
      static_cast<std::int64_t>(keys > 0 ? keys - 1 : 0) * Samples(signal.pause_ms, rate);
  std::vector<double> out(static_cast<std::size_t>(total));
  const double low_peak = PeakOfDbm0(signal.low_dbm0);
  const double high_peak = PeakOfDbm0(signal.high_dbm0);
  const std::int64_t delay = Samples(signal.high_delay_ms, rate);
  for (std::size_t i = 0; i < keys; ++i) {
    const KeyRow* row = FindKey(static_cast<unsigned char>(signal.keys[i]));
    const double low_hz = row->low_hz * (1 + signal.low_deviation_pct / 100);
    const double high_hz = row->high_hz * (1 + signal.high_deviation_pct / 100);
    const std::int64_t start = ToneStart(signal, i, rate);
    for (std::int64_t n = 0; n < Samples(signal.tone_ms, rate); ++n) {
      const double t = (static_cast<double>(n) + 0.5) / rate;
      out[static_cast<std::size_t>(start + n)] +=
          low_peak * std::sin(2 * std::numbers::pi * low_hz * t + signal.low_phase);
      out[static_cast<std::size_t>(start + delay + n)] +=
          high_peak * std::sin(2 * std::numbers::pi * high_hz * t + signal.high_phase);
    }
  }
  for (const SteadyTone& tone : signal.under) {
    const double peak = PeakOfDbm0(tone.dbm0);
    for (std::size_t n = 0; n < out.size(); ++n) {
      const double t = (static_cast<double>(n) + 0.5) / rate;
      out[n] += peak * std::sin(2 * std::numbers::pi * tone.hz * t);
    }
  }
  if (signal.snr_db) {
    const double tone_power = (low_peak * low_peak + high_peak * high_peak) / 2;
    const double noise_power =
        tone_power / std::pow(10.0, *signal.snr_db / 10) * rate / kNoiseBandRate;
    std::vector<double> noise(out.size());
    Prng prng(seed);
    double drawn_power = 0;
    for (double& x : noise) {
      x = prng.Gaussian();
      drawn_power += x * x;
    }
    const double scale = std::sqrt(noise_power * static_cast<double>(noise.size()) / drawn_power);
    for (std::size_t n = 0; n < out.size(); ++n) out[n] += scale * noise[n];
  }
  return out;
}

std::vector<double> Speech(const SpeechSignal& signal, int rate) {
  const Voice& voice = kVoices[static_cast<std::size_t>(signal.voice)];
  Prng prng(SeedOf(voice.vowels));
  const std::vector<double> speech =
      SpeechLike(voice, rate, PeakOfDbm0(kSpeechDbm0) / std::numbers::sqrt2, prng);
  std::vector<double> out(static_cast<std::size_t>(Samples(kLeadMs + kTrailMs, rate)) +
                          speech.size());
  std::copy(speech.begin(), speech.end(), out.begin() + Samples(kLeadMs, rate));
  return out;
}

}  // namespace

double PeakOfDbm0(double dbm0) { return 32768 * std::pow(10.0, (dbm0 - kFullScaleSineDbm0) / 20); }

std::int64_t ToneStart(const KeySignal& signal, std::size_t i, int rate) {
  return Samples(kLeadMs, rate) +
         static_cast<std::int64_t>(i) *
             Samples(signal.tone_ms + signal.high_delay_ms + signal.pause_ms, rate);
}

std::vector<std::int16_t> Synthesize(const TestCase& test_case, int rate) {
  const std::vector<double> wave = std::visit(
      [&](const auto& signal) -> std::vector<double> {
        if constexpr (std::is_same_v<std::decay_t<decltype(signal)>, KeySignal>) {
          return KeyTones(signal, rate, SeedOf(test_case.file, test_case.seed));
        } else {
          return Speech(signal, rate);
        }
      },
      test_case.signal);
  std::vector<std::int16_t> samples(wave.size());
  std::transform(wave.begin(), wave.end(), samples.begin(), [](double x) {
    return static_cast<std::int16_t>(std::lround(std::clamp(x, -32768.0, 32767.0)));
  });
  return samples;
}

}  // namespace quimbel::testset
