// The key-string box as a screen reader meets it: an editable text named by the
// box's accessible name, with its text, caret and selection, which it can edit. A
// change is told as the stretch removed and the stretch inserted, not as the whole
// text before and after.
#pragma once

class QString;

namespace quimbel {

class KeyStringEdit;

void MakeKeyStringEditAccessible();
// A change of the text, and of the selection with it if `selection_changed`.
void AnnounceKeyStringChange(KeyStringEdit* edit, const QString& before, bool selection_changed);
// The caret, the selection or both moved: each told once, a selection removed too.
void AnnounceKeyStringMove(KeyStringEdit* edit, bool caret_moved, bool selection_changed);

}  // namespace quimbel
