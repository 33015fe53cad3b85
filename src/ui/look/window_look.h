// The window's look: the classic style on every widget, and the fonts and colours
// that single controls set for themselves, on top of the window font.
#pragma once

#include <QColor>

class QWidget;

namespace quimbel {

// Applies the look to a window built from its form description. Call once, before
// the window is shown.
void ApplyWindowLook(QWidget& window);

// The font colour a push button shows: its own where it stands out from the button
// face enough to read, otherwise the button text colour, as a classic desktop draws it.
QColor ButtonCaptionColour(const QColor& own, const QColor& face, const QColor& button_text);

}  // namespace quimbel
