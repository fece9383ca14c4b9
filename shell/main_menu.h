// The main menu: the program's top loop, left only when the user exits.
#pragma once

#include "editor/editor_state.h"
#include "state/game.h"

namespace morv {

// builder is the World Builder's state, which the menu hands to it and whose
// history LOAD WORLD forgets and SAVE WORLD marks saved.
void MainMenu(Game& game, EditorState& builder);

// Reads the player's progress from the data folder into game, as the menu
// does when it starts (a damaged file is moved aside and said so).
void ReadProgress(Game& game);

}  // namespace morv
