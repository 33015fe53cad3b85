#pragma once

class QMenuBar;

namespace quimbel {

// The menu bar holds the keyboard focus only while it is worked from the keyboard
// (after Alt). When another window takes over meanwhile, as the box a menu command
// opens does, Qt leaves the bar as the window's focus: it shows nothing and the keys
// typed once the window is back are lost. This hands the window's focus back to the
// control that had it before.
void ReturnFocusFromMenuBar(QMenuBar* bar);

}  // namespace quimbel
