// Our own measurement of a test-set file: where its tones are, their frequencies and
// levels, and what is left when they are taken away. Compiled apart, optimised: the
// tests that use it are not, and these loops run over every sample of a set.
#pragma once

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

namespace quimbel::testing {

std::vector<double> HannWindowed(std::span<const double> x);

// |X(hz)|^2 of a stretch, by the Goertzel recurrence.
double Goertzel(std::span<const double> x, double hz, int rate);

// Power at `hz` of a Hann-windowed stretch: the peak of this lies at the tone's own
// frequency, however far the other tone lies.
double WindowedPower(std::span<const double> x, double hz, int rate);

// The frequency of the strongest tone between `from_hz` and `to_hz`, to a thousandth of a hertz.
double PeakFrequency(std::span<const double> stretch, int rate, double from_hz, double to_hz);

// The least-squares fit of two sines of known frequencies: their amplitudes (peaks),
// their phases as sines at the stretch's first sample, and the stretch with them taken away.
struct TwoToneFit {
  double low_peak = 0;
  double high_peak = 0;
  double low_phase = 0;
  double high_phase = 0;
  std::vector<double> residual;
};

TwoToneFit FitTwoTones(std::span<const double> x, double low_hz, double high_hz, int rate);

// The stretches [first, end) where the sound is not silent, a silence being a run of
// at least `min_gap` zero samples.
std::vector<std::pair<std::size_t, std::size_t>> SoundingRuns(std::span<const double> x,
                                                              std::size_t min_gap);

double MeanPower(std::span<const double> x);

}  // namespace quimbel::testing
