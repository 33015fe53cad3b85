#pragma once

namespace quimbel {

// Reads the desktop's font configuration and its caches of installed fonts, which the
// first text the window lays out would otherwise wait for. Needs no application object
// and may run on any thread, but must end before the application first looks up a font.
void ReadFontConfiguration();

}  // namespace quimbel
