#include "sequencer/steady_step_clock.h"

#include <thread>

namespace quimbel {

void SteadyStepClock::BlockingWait(int milliseconds) {
  const SteadyClock::time_point start = SteadyClock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  moment_.Waited(start, std::chrono::milliseconds(milliseconds));
}

}  // namespace quimbel
