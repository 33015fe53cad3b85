#pragma once

class QLineEdit;

namespace quimbel {

// Every blink of the caret repaints the edit box, and Qt lays out and draws the box's
// whole text for it, however little of it shows: at a million characters that kept
// the GUI thread busy 40 % of the time, and the player lost steps. While the box holds
// more than kBlinkingCaretLimit characters its caret stands still, so that the box
// costs nothing while nothing changes; below, it blinks as the desktop sets it.
inline constexpr int kBlinkingCaretLimit = 1000;

void SteadyCaretForLongText(QLineEdit* edit);

}  // namespace quimbel
