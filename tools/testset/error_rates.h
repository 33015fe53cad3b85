// The figures a decoder's error rates are given in: the share of a case's trials
// decoded as expected, and false keys per hour of speech, each with its 95 % interval,
// so that two decoders' figures, or one figure and a data sheet's, can be told apart.
#pragma once

#include <optional>

namespace quimbel::testset {

struct Interval {
  double value = 0;
  double low = 0;
  double high = 0;
};

// `hits` of `trials` (0 <= hits <= trials), with the Wilson score interval, which stays
// inside [0, 1] and means something at 0 or all hits. None for no trials.
std::optional<Interval> ShareOf(int hits, int trials);

// `events` in `seconds` of speech as events per hour, with the exact (Garwood) interval
// of a Poisson count. None for no speech.
std::optional<Interval> PerHour(int events, double seconds);

}  // namespace quimbel::testset
