// The history behind undo and redo in the World Builder, part of the
// editor's state (editor/edit_history.h opens the steps and takes them
// back). Every change the editor makes to the level in memory is one step;
// the history keeps the whole level as it was before each step (a level is
// about 1.3 KB, so whole copies are simpler than recording what each tool
// did), the steps that were undone for Ctrl+Y, and the level as last loaded
// or saved, so that unsavedChanges tells the truth after an undo or a redo.
//
// A step is opened and closed around each key the editor handles; it is kept
// only when the level really differs afterwards. Opening is nested: while an
// outer step is open (a mouse drag, say), inner ones are part of it, so a
// whole drag is one step however many keys or cells it takes.
#pragma once

#include <cstddef>
#include <deque>

#include "world/level.h"

namespace morv {

class EditHistory {
 public:
  // The number of steps that can be undone; the oldest goes beyond it.
  static constexpr std::size_t kSteps = 1000;

  // No steps; saved is the level as loaded (or at start-up).
  void Clear(const Level& saved);
  // The level as just saved (or a new level's defaults): the steps stay.
  void MarkSaved(const Level& saved) { saved_ = saved; }
  bool IsSaved(const Level& now) const { return now == saved_; }

  void Begin(const Level& now);
  // Keeps the step when now differs from the level at the outermost Begin;
  // a new step drops the steps that could be redone.
  void End(const Level& now);

  // Replaces now with the level before the last step (Undo) or after the
  // last undone one (Redo); false, with now untouched, when there is none.
  bool Undo(Level& now) { return Take(undo_, redo_, now); }
  bool Redo(Level& now) { return Take(redo_, undo_, now); }

 private:
  bool Take(std::deque<Level>& from, std::deque<Level>& to, Level& now);

  std::deque<Level> undo_;
  std::deque<Level> redo_;
  Level saved_;
  Level before_;
  int open_ = 0;
};

}  // namespace morv
