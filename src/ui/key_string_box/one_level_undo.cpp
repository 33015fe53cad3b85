/*
 * Holds the current state and the one across the last change, which a swap exchanges; each user
 * edit either extends the typing run or makes the state before it the new undo target.
 */
#include "ui/key_string_box/one_level_undo.h"

namespace quimbel {

void OneLevelUndo::UserChanged(const EditState& after) {
  const EditState before = std::exchange(now_, after);
  undone_ = false;
  // The text must grow by exactly what the caret advances, as from caret 5 of 10 units to 6 of 11;
  // two units let a surrogate pair through.
  const bool typed = before.anchor == before.caret && before.caret == typing_end_ &&
                     after.text.size() - before.text.size() <= 2 && after.caret > before.caret &&
                     after.caret - before.caret == after.text.size() - before.text.size();
  if (!typed || !run_start_) run_start_ = before;
  other_ = run_start_;
  typing_end_ = after.anchor == after.caret ? after.caret : -1;
}

void OneLevelUndo::UserPasted(const EditState& after) {
  UserChanged(after);
  typing_end_ = -1;
}

void OneLevelUndo::ProgramChanged(const EditState& after) {
  now_ = after;
  undone_ = false;
  other_.reset();
  run_start_.reset();
  typing_end_ = -1;
}

void OneLevelUndo::Moved(const EditState& now) {
  // Typing from a new place is a new change.
  if (now.caret != now_.caret || now.anchor != now_.anchor) {
    typing_end_ = -1;
    run_start_.reset();
  }
  now_ = now;
}

std::optional<EditState> OneLevelUndo::Swap() {
  if (!other_) return std::nullopt;
  // The state being left goes into other_, so the next swap returns to it.
  EditState back = std::exchange(*other_, now_);
  now_ = back;
  undone_ = !undone_;
  typing_end_ = -1;
  run_start_.reset();
  return back;
}

}  // namespace quimbel
