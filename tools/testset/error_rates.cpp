#include "tools/testset/error_rates.h"

#include <cmath>

namespace quimbel::testset {

namespace {

constexpr double kZ95 = 1.959963984540054;  // the normal quantile at 0.975
constexpr double kTail = 0.025;

// P(X <= k) for a Poisson count of mean `mean`.
double PoissonAtMost(int k, double mean) {
  double term = std::exp(-mean);
  double sum = term;
  for (int i = 1; i <= k; ++i) {
    term *= mean / i;
    sum += term;
  }
  return sum;
}

// The mean at which P(X <= k) is `p`; that probability falls as the mean grows.
double MeanWhereAtMost(int k, double p) {
  double low = 0;
  double high = k + 10 + 10 * std::sqrt(k + 1.0);
  for (int i = 0; i < 200; ++i) {
    const double mid = (low + high) / 2;
    (PoissonAtMost(k, mid) > p ? low : high) = mid;
  }
  return (low + high) / 2;
}

}  // namespace

std::optional<Interval> ShareOf(int hits, int trials) {
  if (trials <= 0 || hits < 0 || hits > trials) return std::nullopt;
  const double n = trials;
  const double p = hits / n;
  const double z2 = kZ95 * kZ95;
  const double denominator = 1 + z2 / n;
  const double centre = (p + z2 / (2 * n)) / denominator;
  const double half = kZ95 * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n)) / denominator;
  // The ends are exact at no hits and at all hits; rounding must not move them off.
  return Interval{p, hits == 0 ? 0 : centre - half, hits == trials ? 1 : centre + half};
}

std::optional<Interval> PerHour(int events, double seconds) {
  if (seconds <= 0 || events < 0) return std::nullopt;
  const double hours = seconds / 3600;
  const double low = events == 0 ? 0 : MeanWhereAtMost(events - 1, 1 - kTail);
  const double high = MeanWhereAtMost(events, kTail);
  return Interval{events / hours, low / hours, high / hours};
}

}  // namespace quimbel::testset
