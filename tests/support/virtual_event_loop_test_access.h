// What tests do to the simulated loop that the program never does.
#pragma once

#include "sequencer/virtual_event_loop.h"

namespace quimbel {

class VirtualEventLoopTestAccess {
 public:
  // Called from inside a handler: other work that holds the thread up, such as a long
  // paste or a stalled machine. Only the clock moves: ticks that fell due meanwhile are
  // handled after it, each once, and still count from their due time.
  static void Busy(VirtualEventLoop& loop, Millis duration) { loop.now_ += duration; }
};

}  // namespace quimbel
