#include "tools/testset/error_rates.h"

#include <boost/math/special_functions/gamma.hpp>
#include <cmath>

namespace quimbel::testset {

namespace {

constexpr double kZ95 = 1.959963984540054;  // the normal quantile at 0.975
constexpr double kTail = 0.025;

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
  // The means at which `events` or more, and `events` or fewer, have the tail's chance:
  // P(X >= k) and P(X <= k) of a Poisson count are regularised incomplete gamma functions.
  const double low = events == 0 ? 0 : boost::math::gamma_p_inv(events, kTail);
  const double high = boost::math::gamma_q_inv(events + 1.0, kTail);
  return Interval{events / hours, low / hours, high / hours};
}

}  // namespace quimbel::testset
