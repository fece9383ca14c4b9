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
// whole drag is one step however many keys or cells it takes. The end of
// the outermost step says what it means for unsavedChanges, so that the flag
// is kept in one place for every tool.
//
// New Level is a step like the others, but it also takes the file name and
// makes the new level the saved one: undoing it gives back the name and the
// level saved under it, so a level that was unmodified before New Level is
// unmodified again.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

#include "world/level.h"

namespace morv {

class EditHistory {
 public:
  // The number of steps that can be undone; the oldest goes beyond it.
  static constexpr std::size_t kSteps = 1000;

  // What the end of a step means for unsavedChanges.
  enum class StepEnd {
    kInner,      // an inner step (or none) ended: the outer one goes on
    kUnchanged,  // nothing changed: the flag stays as it is
    kChanged,    // the level changed, or the step counts as a change: the flag goes up
    kTaken,      // an undo, a redo or New Level: the flag is set exactly when
                 // the level differs from the saved one (IsSaved)
  };

  // No steps; saved is the level as loaded (or at start-up).
  void Clear(const Level& saved);
  // The level as just saved under name: the steps stay, and a New Level
  // step that gives the name back gives this level back as its saved one.
  void MarkSaved(const Level& saved, const std::string& name);
  bool IsSaved(const Level& now) const { return now == saved_; }

  void Begin(const Level& now);
  bool Open() const { return open_ > 0; }
  // The open step counts as a change even when the level ends as it began:
  // a tile placed over the same tile, the area tools cancelled.
  void CountAsChange() { counted_ = true; }
  // New Level in the open step: it took fileName (now ""), and fresh is the
  // level it made, which counts as saved.
  void NewLevel(const std::string& fileName, const Level& fresh);
  // Keeps the step when now differs from the level at the outermost Begin,
  // or when it was New Level; a new step drops the steps that could be redone.
  StepEnd End(const Level& now);

  // Replaces now with the level before the last step (Undo) or after the
  // last undone one (Redo), and fileName too when that step was New Level;
  // false, with both untouched, when there is none.
  bool Undo(Level& now, std::string& fileName) { return Take(undo_, redo_, now, fileName); }
  bool Redo(Level& now, std::string& fileName) { return Take(redo_, undo_, now, fileName); }

 private:
  // The file name and saved level that New Level took, or that undoing it
  // took in turn.
  struct SavedFile {
    std::string name;
    Level saved;
  };
  struct Step {
    Level level;
    std::optional<SavedFile> file;  // only for New Level
  };

  bool Take(std::deque<Step>& from, std::deque<Step>& to, Level& now, std::string& fileName);

  std::deque<Step> undo_;
  std::deque<Step> redo_;
  Level saved_;
  // The open step: the level at its outermost Begin, and what happened in it.
  Level before_;
  int open_ = 0;
  bool counted_ = false;
  bool taken_ = false;
  std::optional<SavedFile> took_;
};

}  // namespace morv
