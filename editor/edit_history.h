// Undo and redo in the World Builder: the hooks that open and close a step
// around every change of the level, and Ctrl+Z and Ctrl+Y themselves. The
// history they keep is part of the editor's state (editor/level_history.h).
// The end of a step is also the one place where the World Builder sets
// unsavedChanges: a tool changes the level, and the flag follows.
#pragma once

#include "editor/editor_state.h"
#include "state/game.h"
#include "world/level.h"

namespace morv {

// The hooks for anything that changes the level in the editor: a change
// made between BeginEditStep and EndEditStep is one step of the history
// (the levels compared are the designer's, DesignersLevel).
// The editor's loop opens one around every key; a caller that wants a longer
// gesture to be one step (a mouse drag) opens its own around it, and closes
// it before the World Builder is left. The outermost EndEditStep sets
// unsavedChanges when the level changed or the step counts as a change
// (CountAsChange), and after an undo, a redo or New Level sets it exactly
// when the level differs from the one last loaded or saved.
void BeginEditStep(Game& game, EditorState& editor);
void EndEditStep(Game& game, EditorState& editor);
// Ends the open step and opens the next: each stamp of Copy is a step.
void NextEditStep(Game& game, EditorState& editor);
// Ends every step still open: the program is ending in the middle of one
// (the window closed during a tool), and its change must count for the
// rescue of unsaved work.
void EndOpenEditSteps(Game& game, EditorState& editor);

// A world loaded, or the program started: no steps, and the level in memory
// is the unmodified one.
void ForgetEditHistory(Game& game, EditorState& editor);
// The level in memory was just saved as fileName.
void MarkLevelSaved(Game& game, EditorState& editor);

// Ctrl+Z and Ctrl+Y: take the last step back, or do it again (New Level with
// its file name), and redraw the board where it changed. Nothing happens
// with no step.
void UndoStep(Game& game, EditorState& editor);
void RedoStep(Game& game, EditorState& editor);

}  // namespace morv
