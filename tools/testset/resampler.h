// A band-limited change of sample rate, so that a recording made at any rate can be
// heard by a decoder at the test set's: a Kaiser-windowed sinc whose cutoff lies below
// half the lower of the two rates, so that nothing above it folds back into the band.
#pragma once

#include <span>
#include <vector>

namespace quimbel::testset {

// The passband's edge as a share of the lower rate: tones up to here pass within
// 0.01 dB, and from half the lower rate on they are 80 dB down or more.
inline constexpr double kResamplerPassband = 0.4;

// floor(x.size() * to / from) samples, the n-th at the time of input sample n * from / to.
std::vector<double> Resample(std::span<const double> x, int from, int to);

}  // namespace quimbel::testset
