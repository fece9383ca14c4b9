// Undo and redo in the World Builder. Every change the editor makes to the
// level in memory is one step; the history keeps the whole level as it was
// before each step (a level is about 1.3 KB, so whole copies are simpler than
// recording what each tool did), the steps that were undone for Ctrl+Y, and
// the level as last loaded or saved, so that unsavedChanges tells the truth
// after an undo or a redo.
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

struct Game;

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

  std::size_t UndoCount() const { return undo_.size(); }
  std::size_t RedoCount() const { return redo_.size(); }

 private:
  bool Take(std::deque<Level>& from, std::deque<Level>& to, Level& now);

  std::deque<Level> undo_;
  std::deque<Level> redo_;
  Level saved_;
  Level before_;
  int open_ = 0;
};

// The level as the editor shows it: with no start placed, ballStart is
// (0, 0), as it is once the editor is left.
Level EditedLevel(const Game& game);

// The hooks for anything that changes the level in the editor: a change
// made between BeginEditStep and EndEditStep is one step of the history.
// The editor's loop opens one around every key; a caller that wants a longer
// gesture to be one step (a mouse drag) opens its own around it.
void BeginEditStep(Game& game);
void EndEditStep(Game& game);
// Ends the open step and opens the next: each stamp of Copy is a step.
void NextEditStep(Game& game);

// A world loaded, or the program started: no steps, and the level in memory
// is the unmodified one.
void ForgetEditHistory(Game& game);
// The level in memory was just saved.
void MarkLevelSaved(Game& game);

// Ctrl+Z and Ctrl+Y: take the last step back, or do it again, and redraw the
// board where it changed; unsavedChanges is set exactly when the level then
// differs from the one last loaded or saved. Nothing happens with no step.
void UndoStep(Game& game);
void RedoStep(Game& game);

}  // namespace morv
