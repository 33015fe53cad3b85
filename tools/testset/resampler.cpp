#include "tools/testset/resampler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace quimbel::testset {

namespace {

// Zero crossings of the sinc on each side, the Kaiser window's shape, and where the
// cutoff sits between the passband's edge and half the lower rate.
constexpr int kHalfWidth = 32;
constexpr double kBeta = 9.0;
constexpr double kCutoff = 0.45;
constexpr int kTableSteps = 1024;  // per zero crossing; linear interpolation between

double BesselI0(double x) {
  double sum = 1;
  double term = 1;
  for (int k = 1; k < 50; ++k) {
    term *= (x / (2 * k)) * (x / (2 * k));
    sum += term;
  }
  return sum;
}

// The windowed sinc over [0, kHalfWidth] zero crossings.
std::vector<double> KernelTable() {
  std::vector<double> table(kHalfWidth * kTableSteps + 2);
  const double norm = BesselI0(kBeta);
  for (std::size_t i = 0; i < table.size(); ++i) {
    const double v = static_cast<double>(i) / kTableSteps;
    const double r = v / kHalfWidth;
    const double window = r >= 1 ? 0 : BesselI0(kBeta * std::sqrt(1 - r * r)) / norm;
    const double sinc = v == 0 ? 1 : std::sin(std::numbers::pi * v) / (std::numbers::pi * v);
    table[i] = sinc * window;
  }
  return table;
}

}  // namespace

std::vector<double> Resample(std::span<const double> x, int from, int to) {
  if (from == to) return {x.begin(), x.end()};
  const std::vector<double> table = KernelTable();
  // The cutoff in cycles per input sample, and the kernel's reach in input samples.
  const double cutoff = kCutoff * std::min(from, to) / from;
  const double reach = kHalfWidth / (2 * cutoff);
  const auto length = static_cast<std::size_t>(static_cast<std::int64_t>(x.size()) * to / from);
  std::vector<double> out(length);
  const auto last = static_cast<std::int64_t>(x.size()) - 1;
  for (std::size_t n = 0; n < length; ++n) {
    const double position =
        static_cast<double>(static_cast<std::int64_t>(n) * from) / to;  // exact up to 2^53
    const auto first =
        std::max<std::int64_t>(0, static_cast<std::int64_t>(std::ceil(position - reach)));
    const auto end =
        std::min<std::int64_t>(last, static_cast<std::int64_t>(std::floor(position + reach)));
    double sum = 0;
    for (std::int64_t k = first; k <= end; ++k) {
      const double v = std::fabs(position - static_cast<double>(k)) * 2 * cutoff * kTableSteps;
      const auto i = static_cast<std::size_t>(v);
      if (i + 1 >= table.size()) continue;
      const double f = v - static_cast<double>(i);
      sum += x[static_cast<std::size_t>(k)] * (table[i] + f * (table[i + 1] - table[i]));
    }
    out[n] = 2 * cutoff * sum;
  }
  return out;
}

}  // namespace quimbel::testset
