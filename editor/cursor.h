// The World Builder's cursor and what it does at a pass of the loop: moving,
// STICK, placing a tile, the ball's start and its image, the coordinate
// read-out, and picking a second cell for the area tools.
#pragma once

#include "editor/editor_state.h"
#include "state/game.h"

namespace morv {

// The loop's own steps, in the order a pass takes them.
void MoveCursor(Game& game, EditorState& editor);    // arrows, Home, PgUp, End, PgDn
void Stick(Game& game, EditorState& editor);         // "K"
void PlaceKey(Game& game, EditorState& editor);      // a tile key
void SetBallStart(Game& game, EditorState& editor);  // "*"
// The pointer, in a pass that found no key: a click on a cell moves the
// cursor there, and with STICK on the left button places the STICK key on
// it and on every cell a drag passes.
void FollowPointer(Game& game, EditorState& editor);

// The read-out of cell (x, y) at (480, 8): x - 1 and y - 1 in two columns
// each, so cell (2, 2) shows " 1, 1" and cell (41, 29) "40,28".
void ShowCoordinates(Game& game, int x, int y);

// Picks a cell with the arrow keys, moving a second marker from the cursor
// cell, until Enter or Esc. The picked cell keeps a block of (w + 1) x
// (h + 1) cells inside the interior to its right and below. The cursor does
// not move. After Esc the result is the cursor cell and cancelled is true.
struct PickedCell {
  Cell cell;
  bool cancelled = false;
};
PickedCell PickCell(Game& game, int w, int h);

// ballImagePos for the cell of ballStart: its corner + (4, 4), which
// centres the 9 x 9 image in the 16 x 16 cell.
void FollowBallStart(Game& game, EditorState& editor);

// Shows or hides ballImage at ballImagePos by XOR, so a second call gives
// back the cell's pixels. Every cell under it is intact when it is placed:
// a start cell that a tool paints is repainted with its own tile first, and
// XOR on a freshly painted empty cell draws what an opaque copy would.
void ToggleBallImage(Game& game, EditorState& editor);

}  // namespace morv
