/*
 * Turns a test case into 16-bit samples. Synthesize picks the generator by the kind of signal,
 * gets a wave in doubles on the 16-bit scale, and rounds it at the end, refusing the case if a
 * sample does not fit. Key tones, steady tones and noise are summed into one zeroed buffer, whose
 * length and key positions both come from Samples and ToneStart and so must stay in step. Random
 * phases come from seeds that do not depend on the rate, so a case can be made again exactly.
 */
#include "tools/testset/synthesis.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <type_traits>
#include <variant>

#include "sequencer/key_table.h"
#include "tools/testset/talk_off.h"

namespace quimbel::testset {

namespace {

// Talk-off is spoken at about the level of a loud talker on a line.
constexpr double kSpeechDbm0 = -15;

// Widened to 64 bits before the product, and cut to whole samples by the division. At rates that
// are a multiple of 1000 nothing is cut, so the parts of a file add up to the same count whether
// converted singly or together.
std::int64_t Samples(int ms, int rate) { return std::int64_t{ms} * rate / 1000; }

// A sine of peak P has the power P^2 / 2, and the powers of two tones at different frequencies
// add. Steady tones in `signal.under` are not counted, so they leave the noise level as it is.
double TonePower(const KeySignal& signal) {
  const double low = PeakOfDbm0(signal.low_dbm0);
  const double high = PeakOfDbm0(signal.high_dbm0);
  return (low * low + high * high) / 2;
}

// Needs `snr_db` to be set. At 10 dB the noise gets a tenth of the tones' power.
double NoisePower(const KeySignal& signal) {
  return TonePower(signal) / std::pow(10.0, *signal.snr_db / 10);
}

// Sine k of the noise makes k turns over the file, so over the whole file the sines
// are orthogonal and each holds half its amplitude squared. One table of a turn serves
// them all: sample n of sine k is entry k x n modulo N.
void AddNoise(std::vector<double>& out, int rate, double power, Prng& prng) {
  const auto n = static_cast<std::int64_t>(out.size());
  // Counting from 0 Hz makes the count also the highest k, which the loop below relies on.
  const std::int64_t count = NoiseFrequencies(n, rate, 0, kNoiseTopHz);
  // `count` sines of power amplitude^2 / 2 each add up to `power`.
  const double amplitude = std::sqrt(2 * power / static_cast<double>(count));
  std::vector<double> cosine(out.size());
  std::vector<double> sine(out.size());
  for (std::int64_t m = 0; m < n; ++m) {
    const double turn = 2 * std::numbers::pi * static_cast<double>(m) / static_cast<double>(n);
    cosine[static_cast<std::size_t>(m)] = std::cos(turn);
    sine[static_cast<std::size_t>(m)] = std::sin(turn);
  }
  // One phase is drawn per sine, in order of k. For files of equal duration sine k has the same
  // frequency at every rate, and so also the same phase.
  for (std::int64_t k = 1; k <= count; ++k) {
    const double phase = 2 * std::numbers::pi * prng.Uniform();
    const double a = amplitude * std::cos(phase);
    const double b = amplitude * std::sin(phase);
    std::int64_t at = 0;
    for (double& x : out) {
      // This is amplitude x cos(turn + phase) by the addition formula, so the inner loop needs no
      // trigonometric call.
      x += a * cosine[static_cast<std::size_t>(at)] - b * sine[static_cast<std::size_t>(at)];
      at += k;
      // k is below half of n, so a single subtraction always brings the index back into the table.
      if (at >= n) at -= n;
    }
  }
}

std::vector<double> KeyTones(const KeySignal& signal, int rate, std::uint64_t seed) {
  const std::size_t keys = signal.keys.size();
  // Each key takes its tone plus the high tone's delay, which leaves room for the late end of the
  // high tone. Pauses stand between keys, hence one fewer than keys, and none for an empty string,
  // where keys - 1 would wrap around.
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
      // Time counts from the tone's own start, for the delayed high tone too, so the phases given
      // in the signal hold at each tone's first sample whatever the delay.
      const double t = (static_cast<double>(n) + 0.5) / rate;
      out[static_cast<std::size_t>(start + n)] +=
          low_peak * std::sin(2 * std::numbers::pi * low_hz * t + signal.low_phase);
      out[static_cast<std::size_t>(start + delay + n)] +=
          high_peak * std::sin(2 * std::numbers::pi * high_hz * t + signal.high_phase);
    }
  }
  // These run through the whole file, lead and trail included.
  for (const SteadyTone& tone : signal.under) {
    const double peak = PeakOfDbm0(tone.dbm0);
    for (std::size_t n = 0; n < out.size(); ++n) {
      const double t = (static_cast<double>(n) + 0.5) / rate;
      out[n] += peak * std::sin(2 * std::numbers::pi * tone.hz * t);
    }
  }
  // The noise depends on the final length of the buffer, which sets its frequencies, and covers
  // the lead and trail as well.
  if (signal.snr_db) {
    Prng prng(seed);
    AddNoise(out, rate, NoisePower(signal), prng);
  }
  return out;
}

std::vector<double> Speech(const SpeechSignal& signal, int rate) {
  const Voice& voice = kVoices[static_cast<std::size_t>(signal.voice)];
  // Seeded from the voice and not the file, so cases with the same voice get the same random
  // draws.
  Prng prng(SeedOf(voice.vowels));
  const std::vector<double> speech =
      SpeechLike(voice, rate, PeakOfDbm0(kSpeechDbm0) / std::numbers::sqrt2, prng);
  // The buffer starts as zeros, so the lead and trail around the copied speech are silent.
  std::vector<double> out(static_cast<std::size_t>(Samples(kLeadMs + kTrailMs, rate)) +
                          speech.size());
  std::copy(speech.begin(), speech.end(), out.begin() + Samples(kLeadMs, rate));
  return out;
}

}  // namespace

std::int64_t NoiseFrequencies(std::int64_t samples, int rate, double low_hz, double high_hz) {
  // Frequencies k x rate / N for k from 1, below 4000 Hz and below half the rate.
  std::int64_t count = 0;
  // 2k < samples keeps each frequency below half the rate. A file of 300 ms has them 3.33 Hz
  // apart: 1199 at 8000 Hz, where this bound ends the loop, and also 1199 at 16000 Hz, where the
  // 4000 Hz bound does.
  for (std::int64_t k = 1; 2 * k < samples; ++k) {
    const double hz = static_cast<double>(k) * rate / static_cast<double>(samples);
    // The frequency grows with k, so no later one can qualify.
    if (hz >= kNoiseTopHz) break;
    if (hz >= low_hz && hz <= high_hz) ++count;
  }
  return count;
}

// The noise's sines are equally strong, so the band's share of the power is its share of the
// frequencies. For a 300 ms file with equal tones at 15 dB, 931 of 1199 lie in the band: 3.0 dB
// off for counting one tone, 1.1 dB back for the narrower band, about 13.1 dB.
double DataSheetSnrDb(const KeySignal& signal, std::int64_t samples, int rate) {
  const double weaker = PeakOfDbm0(std::min(signal.low_dbm0, signal.high_dbm0));
  const double in_band = NoisePower(signal) *
                         static_cast<double>(NoiseFrequencies(samples, rate, 300, 3400)) /
                         static_cast<double>(NoiseFrequencies(samples, rate, 0, kNoiseTopHz));
  return 10 * std::log10(weaker * weaker / 2 / in_band);
}

double PeakOfDbm0(double dbm0) { return 32768 * std::pow(10.0, (dbm0 - kFullScaleSineDbm0) / 20); }

// With 100 ms on, 100 ms off and no delay at 8000 Hz, key 0 starts at sample 800 and key 1 at
// 2400. KeyTones sizes its buffer by the same spacing.
std::int64_t ToneStart(const KeySignal& signal, std::size_t i, int rate) {
  return Samples(kLeadMs, rate) +
         static_cast<std::int64_t>(i) *
             Samples(signal.tone_ms + signal.high_delay_ms + signal.pause_ms, rate);
}

std::variant<std::vector<std::int16_t>, std::string> Synthesize(const TestCase& test_case,
                                                                int rate) {
  const std::vector<double> wave = std::visit(
      [&](const auto& signal) -> std::vector<double> {
        using Signal = std::decay_t<decltype(signal)>;
        if constexpr (std::is_same_v<Signal, KeySignal>) {
          return KeyTones(signal, rate, SeedOf(test_case.file, test_case.seed));
        } else if constexpr (std::is_same_v<Signal, RecordedSound>) {
          // The stretch [first, end) is copied as it is, with no resampling, so the recording must
          // already be at `rate`.
          const auto from = signal.samples->begin();
          return {from + static_cast<std::ptrdiff_t>(signal.first),
                  from + static_cast<std::ptrdiff_t>(signal.end)};
        } else {
          return Speech(signal, rate);
        }
      },
      test_case.signal);
  std::vector<std::int16_t> samples(wave.size());
  for (std::size_t n = 0; n < wave.size(); ++n) {
    // Rounded before the check, so 32767.4 still fits and 32767.6 is refused. The first sample out
    // of range ends the work, and the message takes the place of the samples.
    const long sample = std::lround(wave[n]);
    if (sample < -32768 || sample > 32767) {
      return test_case.file + " would reach beyond full scale at " + std::to_string(rate) +
             " Hz (sample " + std::to_string(n) + "); it is refused, never clipped";
    }
    samples[n] = static_cast<std::int16_t>(sample);
  }
  return samples;
}

}  // namespace quimbel::testset
