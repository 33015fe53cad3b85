/*
 * Turns a key event into the action the box performs for it. KeyActionFor walks a fixed table from
 * the top and returns the action of the first row whose standard key the event matches, or nothing
 * when no row does.
 */
#include "ui/key_string_box/key_actions.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace quimbel {

namespace {

// Several standard keys may share one action: moving to the start of a line and of a block are the
// same thing in a box with a single line.
struct KeyBinding {
  QKeySequence::StandardKey key;
  KeyAction action;
};

// First match wins, as the desktop's key schemes give some keys two meanings.
constexpr KeyBinding kKeyBindings[] = {
    {QKeySequence::Undo, KeyAction::Undo},
    {QKeySequence::Redo, KeyAction::Redo},
    {QKeySequence::SelectAll, KeyAction::SelectAll},
    {QKeySequence::Copy, KeyAction::Copy},
    {QKeySequence::Paste, KeyAction::Paste},
    {QKeySequence::Cut, KeyAction::Cut},
    {QKeySequence::DeleteEndOfLine, KeyAction::DeleteToEnd},
    {QKeySequence::MoveToStartOfLine, KeyAction::ToStart},
    {QKeySequence::MoveToStartOfBlock, KeyAction::ToStart},
    {QKeySequence::MoveToEndOfLine, KeyAction::ToEnd},
    {QKeySequence::MoveToEndOfBlock, KeyAction::ToEnd},
    {QKeySequence::SelectStartOfLine, KeyAction::SelectToStart},
    {QKeySequence::SelectStartOfBlock, KeyAction::SelectToStart},
    {QKeySequence::SelectEndOfLine, KeyAction::SelectToEnd},
    {QKeySequence::SelectEndOfBlock, KeyAction::SelectToEnd},
    {QKeySequence::MoveToNextChar, KeyAction::NextCharacter},
    {QKeySequence::MoveToPreviousChar, KeyAction::PreviousCharacter},
    {QKeySequence::SelectNextChar, KeyAction::SelectNextCharacter},
    {QKeySequence::SelectPreviousChar, KeyAction::SelectPreviousCharacter},
    {QKeySequence::MoveToNextWord, KeyAction::NextWord},
    {QKeySequence::MoveToPreviousWord, KeyAction::PreviousWord},
    {QKeySequence::SelectNextWord, KeyAction::SelectNextWord},
    {QKeySequence::SelectPreviousWord, KeyAction::SelectPreviousWord},
    {QKeySequence::Delete, KeyAction::Delete},
    {QKeySequence::DeleteEndOfWord, KeyAction::DeleteWordAfter},
    {QKeySequence::DeleteStartOfWord, KeyAction::DeleteWordBefore},
};

}  // namespace

std::optional<KeyAction> KeyActionFor(const QKeyEvent& key) {
  for (const KeyBinding& binding : kKeyBindings) {
    // QKeyEvent::matches compares with the shortcuts the platform gives that standard key, so one
    // row can cover several key combinations, and moving a row can change which action a shared
    // combination gets.
    if (key.matches(binding.key)) return binding.action;
  }
  return std::nullopt;
}

}  // namespace quimbel
