// The World Builder's key chart and the dialogs of its settings, one per
// command of its key table. Each works on the game's level and ends with
// the title bar drawn again.
#pragma once

#include "state/game.h"

namespace morv {

void ShowKeyChart(Game& game);       // "/", "?", F1
void EditDirections(Game& game);     // F4
void EditCommandCount(Game& game);   // F5
void EditTitle(Game& game);          // F6
void EditPenalty(Game& game);        // F8
void EditInitialSquare(Game& game);  // F10

}  // namespace morv
