#include "tools/testset/talk_off.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quimbel::testset {

namespace {

constexpr double kSyllableSeconds = 0.22;
constexpr double kBreathSeconds = 0.06;
constexpr double kGlideSeconds = 0.06;  // from one vowel's formants to the next
constexpr double kFadeSeconds = 0.025;

struct Formants {
  std::array<double, 3> hz;
};

// Average formants of a man's vowels (Peterson and Barney, 1952).
Formants VowelFormants(char vowel) {
  switch (vowel) {
    case 'a':
      return {{730, 1090, 2440}};
    case 'e':
      return {{530, 1840, 2480}};
    case 'i':
      return {{270, 2290, 3010}};
    case 'o':
      return {{570, 840, 2410}};
    default:
      return {{300, 870, 2240}};
  }
}

constexpr std::array<double, 3> kBandwidthsHz{80, 100, 150};

// A two-pole resonator with unit gain at 0 Hz, its frequency changed sample by sample.
class Resonator {
 public:
  double Step(double x, double hz, double bandwidth_hz, int rate) {
    const double r = std::exp(-std::numbers::pi * bandwidth_hz / rate);
    const double b = 2 * r * std::cos(2 * std::numbers::pi * hz / rate);
    const double c = -r * r;
    const double y = (1 - b - c) * x + b * y1_ + c * y2_;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  double y1_ = 0;
  double y2_ = 0;
};

double Fade(double t, double length) {
  const double edge = std::min(t, length - t);
  if (edge >= kFadeSeconds) return 1;
  return 0.5 - 0.5 * std::cos(std::numbers::pi * std::max(0.0, edge) / kFadeSeconds);
}

}  // namespace

std::vector<double> SpeechLike(const Voice& voice, int rate, double rms, Prng& prng) {
  const double syllable_period = kSyllableSeconds + kBreathSeconds;
  const double total = syllable_period * static_cast<double>(voice.vowels.size());
  std::vector<double> out(static_cast<std::size_t>(total * rate));

  std::array<Resonator, 3> tract;
  double phase = 0;
  double glottis = 0;
  double dc_in = 0;
  double dc_out = 0;
  for (std::size_t n = 0; n < out.size(); ++n) {
    const double t = static_cast<double>(n) / rate;
    const auto syllable =
        std::min(static_cast<std::size_t>(t / syllable_period), voice.vowels.size() - 1);
    const double in_syllable = t - static_cast<double>(syllable) * syllable_period;
    const Formants from = VowelFormants(voice.vowels[syllable == 0 ? 0 : syllable - 1]);
    const Formants to = VowelFormants(voice.vowels[syllable]);
    const double glide = std::min(1.0, in_syllable / kGlideSeconds);

    double excitation = 0;
    if (in_syllable < kSyllableSeconds) {
      // Declining pitch with a slow vibrato and some jitter, as a speaker's.
      const double pitch = voice.pitch_hz * (1 - 0.12 * t / total) *
                           (1 + 0.02 * std::sin(2 * std::numbers::pi * 2.5 * t)) *
                           (1 + 0.01 * prng.Gaussian());
      phase += pitch / rate;
      if (phase >= 1) {
        phase -= 1;
        excitation = Fade(in_syllable, kSyllableSeconds);
      }
    } else {
      excitation = 0.02 * prng.Gaussian();  // breath between syllables
    }
    // The glottal pulse's fall of about 6 dB per octave.
    glottis = excitation + 0.97 * glottis;
    double y = glottis;
    for (std::size_t i = 0; i < tract.size(); ++i) {
      const double hz = (from.hz[i] + glide * (to.hz[i] - from.hz[i])) * voice.formant_scale;
      y = tract[i].Step(y, hz, kBandwidthsHz[i], rate);
    }
    // No offset: a decoder sees only the sound.
    dc_out = y - dc_in + 0.995 * dc_out;
    dc_in = y;
    out[n] = dc_out;
  }

  double sum = 0;
  for (const double x : out) sum += x * x;
  const double scale = sum > 0 ? rms / std::sqrt(sum / static_cast<double>(out.size())) : 0;
  for (double& x : out) x *= scale;
  return out;
}

}  // namespace quimbel::testset
