#pragma once

class QMenuBar;

namespace quimbel {

// The menu bar worked from the keyboard, as on the classic desktop: Alt or F10 opens
// it, and going back leaves the window as it was.
//
// The bar holds the keyboard focus only while it is worked from the keyboard. When
// another window takes over meanwhile, as the box a menu command opens does, Qt leaves
// the bar as the window's focus: it shows nothing and the keys typed once the window
// is back are lost. This hands the window's focus back to the control that had it
// before; an edit box gets back its caret and selection too, which Qt drops whenever
// the bar takes the focus.
void WorkMenuBarFromKeyboard(QMenuBar* bar);

}  // namespace quimbel
