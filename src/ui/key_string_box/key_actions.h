// The keys the key-string box takes, each with what it does: one table, read both when
// the box claims a key before the window's shortcuts and when the key comes.
#pragma once

#include <optional>

class QKeyEvent;

namespace quimbel {

enum class KeyAction {
  Undo,
  Redo,
  SelectAll,
  Copy,
  Paste,
  Cut,
  DeleteToEnd,
  ToStart,
  ToEnd,
  SelectToStart,
  SelectToEnd,
  NextCharacter,
  PreviousCharacter,
  SelectNextCharacter,
  SelectPreviousCharacter,
  NextWord,
  PreviousWord,
  SelectNextWord,
  SelectPreviousWord,
  Delete,
  DeleteWordAfter,
  DeleteWordBefore,
};

// What the key does in the box, if it is one of the box's standard keys. Backspace and
// typed text are the box's too, outside the table.
std::optional<KeyAction> KeyActionFor(const QKeyEvent& key);

}  // namespace quimbel
