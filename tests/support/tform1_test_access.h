// The main window's timers and the player's state, which only the window itself uses.
#pragma once

#include "sequencer/sequence_player.h"
#include "ui/Unit1.h"

namespace quimbel {

class TForm1TestAccess {
 public:
  static const QtTimer& Timer1(const TForm1& form) { return form.Timer1; }
  static const QtTimer& Timer2(const TForm1& form) { return form.Timer2; }
  static const SequencerState& State(const TForm1& form) { return form.player_.State(); }
};

}  // namespace quimbel
