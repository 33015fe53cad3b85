#pragma once

class QWidget;

namespace quimbel {

// On the classic desktop Alt with a character is a command (a menu's or a control's
// underlined letter), never typing: Qt's edit box types the character, so that Alt+W
// would add a silent step to the key string. The box drops such presses; AltGr, which
// Qt does not report as Alt, types as ever.
void TypeNothingWithAlt(QWidget* edit);

}  // namespace quimbel
