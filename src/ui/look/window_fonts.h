#pragma once

#include <QFont>

namespace quimbel {

// The height of the window font, in pixels.
inline constexpr int kWindowFontPixels = 11;

// Makes "Tahoma", the face the window is drawn in, available to the application (from
// Wine's free Tahoma files where installed, otherwise by naming a similar sans face),
// and the window font the application's own, so that no widget lays out its text in
// another face first. Call once the application object exists.
void LoadWindowFonts();

// "Tahoma" at a height in pixels, drawn as on a classic desktop: unsmoothed, from the
// face's hinted or hand-made small sizes. Smoothed at 11 to 13 pixels, a bold face
// looks regular; and where the bold face at this size, on this screen, is no heavier
// than the regular one (Wine's bold face is bold only in its small hand-made sizes,
// which a scaled desktop does not use), the regular face is emboldened instead, so
// that bold always shows.
QFont WindowFont(int pixels, bool bold = false);

}  // namespace quimbel
