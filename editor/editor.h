// The World Builder: the full-screen editor of the level in memory, opened
// by CREATE/EDIT WORLD in editor mode. It edits the level in place, keeps
// the unsavedChanges flag exact for the main menu's questions, and leaves
// saving and loading to the menu; Ctrl+Z and Ctrl+Y undo and redo its steps
// (edit_history.h). The loop, the key table, Test Level and New Level are in editor.cpp; the cursor, placement,
// STICK, the ball's start and PickCell in cursor.cpp; the key chart and the
// settings dialogs in dialogs.cpp. The operations below are shared with the
// area tools.
#pragma once

#include <string>

#include "state/editor_state.h"
#include "state/game.h"

namespace morv {

// The cell the cursor is put on when the World Builder opens and after a
// test run: always this one, never the level's initial square (which only
// happens to default to the same cell).
inline constexpr Cell kCursorHome{21, 15};

// Runs the World Builder until Esc is pressed with STICK off. On return
// ballStart is (0, 0) when no ball start is placed.
void EditWorld(Game& game);

// The 32-pixel title bar: a raised grey panel, "World Builder" in a sunken
// frame at the right. It clears the message line and marks the coordinate
// read-out as outdated.
void DrawBuilderBar(Game& game);

// A prompt on the message line: black on grey at (20, 10).
void EditorPrompt(Game& game, const std::string& text);

// A message on the message line with an "Ok" button whose left edge is at
// buttonX; waits for the button.
void EditorMessage(Game& game, const std::string& text, int buttonX = 255);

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
void FollowBallStart(Game& game);

// Shows or hides ballImage at ballImagePos by XOR, so a second call gives
// back the cell's pixels. Every cell under it is intact when it is placed:
// a start cell that a tool paints is repainted with its own tile first, and
// XOR on a freshly painted empty cell draws what an opaque copy would.
void ToggleBallImage(Game& game);

// The key that upper-cased, with Delete turned into Space, the World Builder
// acts on.
std::string EditorKey(const std::string& polled);

// One of the 19 keys that place a tile: " BRITUWVEFSM<,>." and "1" "2" "3".
bool IsTileKey(const std::string& key);

}  // namespace morv
