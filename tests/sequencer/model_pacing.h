// A lower bound on when the next key may start, independent of the reference model:
// Timer1 and then Timer2 each run a full interval after a key start, so the next start
// comes two intervals later at the earliest. The exception is " OK " in the gap phase:
// Timer1 then runs across the next key start and may tick after only part of an
// interval, so the key after it may follow one interval after it.
#pragma once

#include <optional>
#include <string>

#include "sequencer/virtual_event_loop.h"

namespace quimbel::testing {

class KeyPacing {
 public:
  static constexpr int kFormIntervalMs = 75;

  void OnOk(Millis at, bool idle, bool gap_phase) {
    if (idle) earliest_after_ok_ = at + 2 * IntervalInForce();
    if (gap_phase) ok_in_gap_since_last_start_ = true;
  }

  // Returns what is wrong with a key start at `at` whose tone length is `tone_ms`, or "".
  std::string OnKeyStart(Millis at, int tone_ms) {
    std::string wrong;
    if (earliest_after_ok_ && at < *earliest_after_ok_) {
      wrong = "key started " + std::to_string(*earliest_after_ok_ - at) +
              " ms before two intervals had passed since \" OK \"";
    }
    if (last_start_) {
      const Millis least = last_start_exempt_ ? last_tone_ms_ : 2 * last_tone_ms_;
      if (at - *last_start_ < least) {
        wrong = "key started " + std::to_string(at - *last_start_) + " ms after the previous one";
      }
    }
    earliest_after_ok_.reset();
    last_start_exempt_ = ok_in_gap_since_last_start_;
    ok_in_gap_since_last_start_ = false;
    last_start_ = at;
    last_tone_ms_ = tone_ms;
    return wrong;
  }

 private:
  int IntervalInForce() const { return last_start_ ? last_tone_ms_ : kFormIntervalMs; }

  std::optional<Millis> last_start_;
  int last_tone_ms_ = 0;
  bool last_start_exempt_ = false;
  bool ok_in_gap_since_last_start_ = false;
  std::optional<Millis> earliest_after_ok_;
};

}  // namespace quimbel::testing
