#pragma once

#include <QString>
#include <optional>

namespace quimbel {

// The text of an edit box with its selection: the caret and the other end.
struct EditState {
  QString text;
  int anchor = 0;
  int caret = 0;
};

// The classic single-line edit box keeps one level of undo: the last change can be
// undone (and undoing again brings it back), and that is all, so that a large paste
// costs its memory once. Characters typed one after another count as one change. A
// text set by the program (a key button, " OK ", "Borra") leaves nothing to undo.
class OneLevelUndo {
 public:
  explicit OneLevelUndo(EditState now) : now_(std::move(now)) {}

  void UserChanged(const EditState& after);
  // A paste is a change of its own: typing after it is another.
  void UserPasted(const EditState& after);
  void ProgramChanged(const EditState& after);
  // The caret or the selection moved, the text as it was.
  void Moved(const EditState& now);

  bool CanUndo() const { return other_ && !undone_; }
  bool CanRedo() const { return other_ && undone_; }
  // Undo toggles, as on the classic desktop; Redo only undoes an undo. Each gives the
  // state to restore, if there is one.
  std::optional<EditState> Undo() { return Swap(); }
  std::optional<EditState> Redo() { return undone_ ? Swap() : std::nullopt; }

 private:
  std::optional<EditState> Swap();

  EditState now_;                       // the text, caret and selection as they stand
  std::optional<EditState> other_;      // the other side of the last change
  std::optional<EditState> run_start_;  // before the run of typing going on
  int typing_end_ = -1;                 // where the caret stands after typing, if it does
  bool undone_ = false;                 // the last change has been undone
};

}  // namespace quimbel
