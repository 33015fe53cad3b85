#pragma once

class QWidget;

namespace quimbel {

// A window manager gives a new window the keyboard focus; with none, X leaves the
// keys with whatever window the pointer is over, and typing would go nowhere until
// the user clicked the window. Where no manager runs, `window` takes the focus itself
// once it is shown, so that the keys reach its first control.
void TakeFocusWithoutWindowManager(QWidget& window);

}  // namespace quimbel
