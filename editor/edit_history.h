// Undo and redo in the World Builder: the hooks that open and close a step
// around every change of the level, and Ctrl+Z and Ctrl+Y themselves. The
// history they keep is part of the editor's state (state/level_history.h).
#pragma once

#include "state/game.h"
#include "world/level.h"

namespace morv {

// The hooks for anything that changes the level in the editor: a change
// made between BeginEditStep and EndEditStep is one step of the history
// (the levels compared are the designer's, DesignersLevel).
// The editor's loop opens one around every key; a caller that wants a longer
// gesture to be one step (a mouse drag) opens its own around it, and closes
// it before the World Builder is left.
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
