// The World Builder's area tools and flood fill. F7 (AreaTools) selects a
// rectangle whose top-left corner is the cursor and then moves it, copies it,
// fills it with one or two keys, draws its border or mirrors it; F9
// (FloodFillKey) repaints the connected region of equal tiles around the
// cursor with one key's tile. Both work on the level in place through the
// tile painters and keep the ball's start, its flag and its image
// consistent. The operations below the two key handlers are the tile work
// alone, without prompts, so they can be used and tested on their own.
#pragma once

#include "board/board.h"
#include "world/level.h"

namespace morv {

struct Game;
struct EditorState;

// F7: the selection, the tool row and the chosen tool. The caller redraws
// the title bar afterwards and counts the step as a change, also when the
// tool was cancelled.
void AreaTools(Game& game, EditorState& editor);

// F9: asks for a key and fills from the cursor cell. A fill made counts as
// a change of the step; empties the editor's key, so Esc at the prompt
// keeps the editor open.
void FloodFillKey(Game& game, EditorState& editor);

// A rectangle of interior cells, both corners included: x1 <= x2, y1 <= y2.
// Its cells are visited column by column, each column from the top.
struct Selection {
  int x1, y1, x2, y2;
  bool Holds(Cell c) const { return x1 <= c.x && c.x <= x2 && y1 <= c.y && c.y <= y2; }
};

enum FillStyle { kAlternate = 1, kRandom = 2 };

// The tile that PlaceTile stores for a tile key: the command code for "1",
// "2", "3", the valve for "," and ".", the key itself otherwise.
char StoredTile(char key);

// Move (move = true) or one stamp of Copy of the area as the snapshot holds
// it, to the area whose top-left corner is target (which keeps it inside the
// interior). Command cells leave the stock as it was; a non-empty tile placed
// on the ball's start drops it; a move carries a start that lies in the area.
// The start cell, when still placed, is repainted for the caller to draw the
// ball image on.
void StampArea(Board& board, const Level& snapshot, const Selection& area, Cell target, bool move, bool& ballPlaced);

// Paints every cell in column order: key1, or key2 on the odd cells of a
// checkerboard from (x1, y1) (Alternate) or where a random number drawn for
// the cell is below 0.5 (Random). Painting the start cell drops the start.
void FillArea(Board& board, const Selection& area, char key1, char key2, FillStyle style, bool& ballPlaced);

// Paints key's tile on the area's border: the top and bottom rows column by
// column, then the left and right columns. Painting the start cell drops it.
void DrawAreaRectangle(Board& board, const Selection& area, char key, bool& ballPlaced);

// Mirrors the area left to right (turning valves round) or top to bottom
// (turning thorns and exits over); a middle column or row is mirrored onto
// itself. Command cells leave the stock as it was. A placed start inside the
// area is mirrored with its cell; the caller takes the ball image off first
// and puts it back after.
void FlipArea(Board& board, const Selection& area, bool leftRight, bool ballPlaced);

// The scan-line fill: paints key's tile into every cell 4-connected to (x, y)
// through cells holding old, within the interior. It recurses once per run of
// old cells entered, in depth-first order; that order is part of the
// picture, as soil grains and bridge fringes are drawn at random as each
// cell is painted. key must not store old, or the fill would never end.
void FloodFill(Board& board, int x, int y, char key, char old);

}  // namespace morv
