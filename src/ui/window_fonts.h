#pragma once

namespace quimbel {

// Makes "Tahoma", the face the window is drawn in, available to the application: from
// Wine's free Tahoma files where installed, otherwise by naming a similar sans face.
// Call once the application object exists.
void LoadWindowFonts();

}  // namespace quimbel
