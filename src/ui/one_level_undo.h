#pragma once

class QLineEdit;

namespace quimbel {

// The classic single-line edit box keeps one level of undo: the last change can be
// undone (and undoing again brings it back), and that is all. Qt's box keeps every
// change, one record per character, so each large paste would grow memory for good;
// here its own history is emptied after every change the user makes, and Undo and
// Redo, from the keyboard or the box's context menu, step between the text before the
// last change and after it. Characters typed one after another count as one change. A
// paste, by key, menu or middle button, is set whole, so Qt records none of it.
// A text set by the program (a key button, " OK ", "Borra") leaves nothing to undo.
void KeepOneLevelOfUndo(QLineEdit* edit);

}  // namespace quimbel
