// The key-string box as a screen reader meets it: an editable text named by the
// box's accessible name, with its text, caret and selection, which it can edit. A
// change is told as the stretch removed and the stretch inserted, not as the whole
// text before and after.
#pragma once

class QString;

namespace quimbel {

class KeyStringEdit;

void MakeKeyStringEditAccessible();
void AnnounceKeyStringChange(KeyStringEdit* edit, const QString& before);
void AnnounceKeyStringCaret(KeyStringEdit* edit);

}  // namespace quimbel
