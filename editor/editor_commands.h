// The handlers the World Builder's loop calls on a key, one per command of
// its key table. Each works on the game's level and editor state and ends
// with the title bar drawn again.
#pragma once

#include "state/game.h"

namespace morv {

// The loop's own steps (cursor.cpp), in the order a pass takes them.
void MoveCursor(Game& game);        // arrows, Home, PgUp, End, PgDn
void Stick(Game& game);             // "K"
void PlaceKey(Game& game);          // a tile key
void SetBallStart(Game& game);      // "*"
// The pointer, in a pass that found no key: a click on a cell moves the
// cursor there, and with STICK on the left button places the STICK key on
// it and on every cell a drag passes.
void FollowPointer(Game& game);

// The commands (editor.cpp and dialogs.cpp).
void ShowKeyChart(Game& game);       // "/", "?", F1
void TestLevel(Game& game);          // F2
void NewLevel(Game& game);           // F3
void EditDirections(Game& game);     // F4
void EditCommandCount(Game& game);   // F5
void EditTitle(Game& game);          // F6
void EditPenalty(Game& game);        // F8
void EditInitialSquare(Game& game);  // F10

}  // namespace morv
