// A freshly started program in simulated time: the sequence player wired to a
// headless window on a virtual clock, sounding through the given clip player.
#pragma once

#include "sequencer/headless_window.h"
#include "sequencer/sequence_player.h"
#include "sequencer/virtual_event_loop.h"

namespace quimbel {

class SimulatedSession {
 public:
  explicit SimulatedSession(ClipPlayer& sound)
      : window_(loop_, {[this] { player_.Edit1Change(); }, [this] { player_.Timer1Timer(); },
                        [this] { player_.Timer2Timer(); }}),
        player_(window_, sound) {}

  VirtualEventLoop& Loop() { return loop_; }
  HeadlessWindow& Window() { return window_; }
  SequencePlayer& Player() { return player_; }

 private:
  VirtualEventLoop loop_;
  HeadlessWindow window_;
  SequencePlayer player_;
};

}  // namespace quimbel
