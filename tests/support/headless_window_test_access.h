// What the headless window shows, which the player only writes.
#pragma once

#include <string>

#include "sequencer/headless_window.h"

namespace quimbel {

class HeadlessWindowTestAccess {
 public:
  static const std::string& CaptionOf(const HeadlessWindow& window, Caption control) {
    switch (control) {
      case Caption::Label1:
        return window.label1_;
      case Caption::Label3:
        return window.label3_;
      case Caption::Button18:
        break;
    }
    return window.button18_;
  }
};

}  // namespace quimbel
