// What the sequence player does inside one handler, seen from outside: a WindowPort in
// front of the headless window that records key reads and blocking waits. The reads of
// the plan made after the handler (between asking whether it is on time and noting what
// was planned) look ahead and are not the step's own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sequencer/headless_window.h"
#include "support/forwarding_window.h"

namespace quimbel::testing {

struct KeyRead {
  std::int32_t position;
  std::int32_t length;  // of the key string at that moment
};

struct Observations {
  std::vector<KeyRead> key_reads;
  std::vector<int> waits;

  void Clear() {
    key_reads.clear();
    waits.clear();
  }
};

class ProbeWindow final : public ForwardingWindow {
 public:
  ProbeWindow(HeadlessWindow& window, Observations& seen)
      : ForwardingWindow(window), window_(window), seen_(seen) {}

  char32_t KeyAt(std::int32_t position) const override {
    if (!planning_) seen_.key_reads.push_back({position, window_.KeyTextLength()});
    return window_.KeyAt(position);
  }
  void BlockingWait(int milliseconds) override {
    seen_.waits.push_back(milliseconds);
    window_.BlockingWait(milliseconds);
  }
  bool OnTime() const override {
    planning_ = window_.OnTime();
    return planning_;
  }
  void Planned(SteadyClock::time_point until) override {
    planning_ = false;
    window_.Planned(until);
  }

 private:
  HeadlessWindow& window_;
  Observations& seen_;
  mutable bool planning_ = false;
};

}  // namespace quimbel::testing
