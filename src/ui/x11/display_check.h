#pragma once

#include <optional>
#include <string>

namespace quimbel {

// The window systems to try, for Qt's "-platform" option, or nothing when the user chose
// one in QT_QPA_PLATFORM. X comes first, also under Wayland through XWayland: only there
// can the window stay on top and centre itself. Wayland is the fallback.
std::optional<std::string> WindowSystemChoice();

// One line saying why no window system could be reached, from the environment.
std::string NoDisplayMessage();

// While it lives, Qt's messages and whatever else is written to the standard error are
// held back. If Qt gives up because no window system can be reached, the program prints
// "quimbel: " and NoDisplayMessage() on one line and ends with exit code 1 (instead of
// Qt's abort); otherwise what was held is passed on when it ends. Made just before the
// application object, ended just after.
class DisplayCheck {
 public:
  DisplayCheck();
  ~DisplayCheck();
  DisplayCheck(const DisplayCheck&) = delete;
  DisplayCheck& operator=(const DisplayCheck&) = delete;
};

}  // namespace quimbel
