// When the null sink played the samples recorded from its monitor, by the server's own
// account: the record latency says how long ago the next sample to be read was played.
// (The time a block arrives is no measure: the null sink hands over each block when it
// begins rendering it.)
#pragma once

#include <pulse/simple.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace quimbel {

inline constexpr int kMonitorChunk = 240;  // 5 ms at the recording rate

class MonitorTime {
 public:
  // After reading `recorded` samples in all, at `now` (seconds on any clock): adds the
  // estimate of when sample 0 was played. Returns false if the server gave none.
  bool Add(pa_simple* monitor, std::uint64_t recorded, double now, int rate) {
    int error = 0;
    const pa_usec_t latency = pa_simple_get_latency(monitor, &error);
    if (latency == static_cast<pa_usec_t>(-1)) return false;
    estimates_.push_back(now - static_cast<double>(latency) / 1e6 -
                         static_cast<double>(recorded) / rate);
    return true;
  }

  // The median of the estimates so far, or 0 if none.
  double FirstSamplePlayed() const {
    if (estimates_.empty()) return 0;
    std::vector<double> sorted = estimates_;
    std::ranges::nth_element(sorted,
                             sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2));
    return sorted[sorted.size() / 2];
  }

  std::size_t Count() const { return estimates_.size(); }

 private:
  std::vector<double> estimates_;
};

}  // namespace quimbel
