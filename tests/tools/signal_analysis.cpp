/*
 * Measures tones in a stretch of samples by probing single frequencies and by least squares. The
 * frequency search windows the stretch once, then runs the Goertzel recurrence over it for each
 * candidate. The two-tone fit takes its frequencies as given, so a caller who does not know them
 * has to find them first. Nothing is kept between calls, and the input is only read.
 */
#include "signal_analysis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace quimbel::testing {

// The half-sample offset makes the window symmetric with no weight of zero: four samples get about
// 0.146, 0.854, 0.854 and 0.146.
std::vector<double> HannWindowed(std::span<const double> x) {
  std::vector<double> out(x.size());
  const double n_total = static_cast<double>(x.size());
  for (std::size_t n = 0; n < x.size(); ++n) {
    out[n] = x[n] * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * (n + 0.5) / n_total));
  }
  return out;
}

// The result is not divided by the length, so only stretches of equal length compare directly.
// `hz` need not fit a whole number of cycles into the stretch.
double Goertzel(std::span<const double> x, double hz, int rate) {
  const double coefficient = 2 * std::cos(2 * std::numbers::pi * hz / rate);
  double s1 = 0;
  double s2 = 0;
  for (const double v : x) {
    const double s0 = v + coefficient * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
}

double WindowedPower(std::span<const double> x, double hz, int rate) {
  return Goertzel(HannWindowed(x), hz, rate);
}

double PeakFrequency(std::span<const double> stretch, int rate, double from_hz, double to_hz) {
  const std::vector<double> windowed = HannWindowed(stretch);
  auto power = [&](double hz) { return Goertzel(windowed, hz, rate); };
  double best = from_hz;
  // Below any real power, so the first grid point is taken even in silence.
  double best_power = -1;
  // A grid well inside the main lobe of a 40 ms or longer window, then its best point refined.
  constexpr double kGrid = 2.0;
  for (double hz = from_hz; hz <= to_hz; hz += kGrid) {
    const double p = power(hz);
    if (p > best_power) {
      best_power = p;
      best = hz;
    }
  }
  // One grid step either side brackets the peak, so the answer may lie up to 2 Hz outside the
  // range asked for.
  double low = best - kGrid;
  double high = best + kGrid;
  // Each round keeps 0.618 of the bracket: from 4 Hz to a thousandth takes 18 rounds, each with
  // two passes over the stretch.
  while (high - low > 1e-3) {  // golden-section search on the main lobe
    const double a = high - (high - low) / std::numbers::phi;
    const double b = low + (high - low) / std::numbers::phi;
    if (power(a) > power(b)) {
      high = b;
    } else {
      low = a;
    }
  }
  return (low + high) / 2;
}

// The unknowns are the cosine and sine weights of the low tone, then of the high one. The two
// frequencies must differ and the stretch must be long enough to tell them apart, or a pivot below
// comes to zero.
TwoToneFit FitTwoTones(std::span<const double> x, double low_hz, double high_hz, int rate) {
  constexpr int kTerms = 4;
  auto basis = [&](std::size_t n, int k) {
    const double hz = k < 2 ? low_hz : high_hz;
    const double phase = 2 * std::numbers::pi * hz * static_cast<double>(n) / rate;
    return k % 2 == 0 ? std::cos(phase) : std::sin(phase);
  };
  // The normal equations, with the right-hand side in the extra last column.
  std::array<std::array<double, kTerms + 1>, kTerms> m{};
  for (std::size_t n = 0; n < x.size(); ++n) {
    std::array<double, kTerms> b{};
    for (int k = 0; k < kTerms; ++k) b[k] = basis(n, k);
    for (int i = 0; i < kTerms; ++i) {
      for (int j = 0; j < kTerms; ++j) m[i][j] += b[i] * b[j];
      m[i][kTerms] += b[i] * x[n];
    }
  }
  for (int i = 0; i < kTerms; ++i) {  // Gauss-Jordan; the system is well conditioned
    for (int r = 0; r < kTerms; ++r) {
      if (r == i) continue;
      const double f = m[r][i] / m[i][i];
      for (int c = 0; c <= kTerms; ++c) m[r][c] -= f * m[i][c];
    }
  }
  std::array<double, kTerms> c{};
  for (int i = 0; i < kTerms; ++i) c[i] = m[i][kTerms] / m[i][i];
  // A sine of peak A and phase p has cosine weight A sin p and sine weight A cos p, hence the
  // cosine weight first in atan2. Weights 3 and 4 give peak 5 and phase 0.644 radians.
  TwoToneFit fit{std::hypot(c[0], c[1]),
                 std::hypot(c[2], c[3]),
                 std::atan2(c[0], c[1]),
                 std::atan2(c[2], c[3]),
                 {}};
  fit.residual.resize(x.size());
  for (std::size_t n = 0; n < x.size(); ++n) {
    double model = 0;
    for (int k = 0; k < kTerms; ++k) model += c[k] * basis(n, k);
    fit.residual[n] = x[n] - model;
  }
  return fit;
}

// With `min_gap` 2, the samples 0 0 5 0 7 0 0 0 give one run, [2, 5): the single zero is bridged
// and the three at the end close it.
std::vector<std::pair<std::size_t, std::size_t>> SoundingRuns(std::span<const double> x,
                                                              std::size_t min_gap) {
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  std::size_t n = 0;
  while (n < x.size()) {
    while (n < x.size() && x[n] == 0) ++n;
    if (n == x.size()) break;
    const std::size_t first = n;
    std::size_t last = n;
    while (n < x.size()) {
      std::size_t zeros = 0;
      while (n + zeros < x.size() && x[n + zeros] == 0) ++zeros;
      // Zeros that reach the end of the input close the run even when fewer than `min_gap`, so a
      // run always ends on a sounding sample.
      if (zeros >= min_gap || n + zeros == x.size()) break;
      n += zeros;
      last = n;
      ++n;
    }
    runs.emplace_back(first, last + 1);
    n = last + 1;
  }
  return runs;
}

double MeanPower(std::span<const double> x) {
  double sum = 0;
  for (const double v : x) sum += v * v;
  return x.empty() ? 0 : sum / static_cast<double>(x.size());
}

}  // namespace quimbel::testing
