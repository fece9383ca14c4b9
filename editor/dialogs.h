// The World Builder's key chart and the dialogs of its settings, one per
// command of its key table. Each works on the game's level and ends with
// the title bar drawn again.
#pragma once

#include "editor/editor_state.h"
#include "state/game.h"

namespace morv {

void ShowKeyChart(Game& game, EditorState& editor);       // "/", "?", F1
void EditDirections(Game& game, EditorState& editor);     // F4
void EditCommandCount(Game& game, EditorState& editor);   // F5
void EditTitle(Game& game, EditorState& editor);          // F6
void EditPenalty(Game& game, EditorState& editor);        // F8
void EditInitialSquare(Game& game, EditorState& editor);  // F10

}  // namespace morv
