#pragma once

class QString;
class QWidget;

namespace quimbel {

// The toolkit's plain message box, modal over `owner`: no icon, the text as given
// (spaces included), one "OK" button that Enter and Esc press too, all in the window
// font and the owner's look, a title bar with a close button only. Centred on the
// screen, frame included, and kept above the stay-on-top window. Returns when closed.
void ShowPlainMessage(QWidget* owner, const QString& title, const QString& text);

}  // namespace quimbel
