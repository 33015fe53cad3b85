#pragma once

namespace quimbel {

class KeyStringEdit;

// Every blink of the caret wakes the program to repaint the edit box. While the box
// holds more than kBlinkingCaretLimit characters its caret stands still, so that a
// long key string costs nothing at all while nothing changes; below, it blinks as the
// desktop sets it.
inline constexpr int kBlinkingCaretLimit = 1000;

void SteadyCaretForLongText(KeyStringEdit* edit);

}  // namespace quimbel
