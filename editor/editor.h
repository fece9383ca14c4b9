// The World Builder: the full-screen editor of the level in memory, opened
// by CREATE/EDIT WORLD in editor mode. It edits the level in place, keeps
// the unsavedChanges flag exact for the main menu's questions, and leaves
// saving and loading to the menu; Ctrl+Z and Ctrl+Y undo and redo its steps
// (edit_history.h). The loop, the key table, Test Level and New Level are
// here; the cursor, placement, STICK, the ball's start and PickCell in
// cursor.h; the key chart and the settings dialogs in dialogs.h; the area
// tools in area_tools.h.
#pragma once

#include <string>

#include "editor/editor_state.h"
#include "state/game.h"

namespace morv {

// The cell the cursor is put on when the World Builder opens and after a
// test run: always this one, never the level's initial square (which only
// happens to default to the same cell).
inline constexpr Cell kCursorHome{21, 15};

// Runs the World Builder until Esc is pressed with STICK off. On return
// ballStart is (0, 0) when no ball start is placed.
void EditWorld(Game& game, EditorState& editor);

// The 32-pixel title bar: a raised grey panel, "World Builder" in a sunken
// frame at the right. It clears the message line and marks the coordinate
// read-out as outdated.
void DrawBuilderBar(Game& game, EditorState& editor);

// A prompt on the message line: black on grey at (20, 10).
void EditorPrompt(Game& game, const std::string& text);

// A message on the message line with an "Ok" button whose left edge is at
// buttonX; waits for the button.
void EditorMessage(Game& game, const std::string& text, int buttonX = 255);

// F2: tries the level from its ball start (only a message when none is
// placed) and puts the designer's level back afterwards. F3: a new level
// with the default settings, after a question that warns of unsaved
// changes.
void TestLevel(Game& game, EditorState& editor);
void NewLevel(Game& game, EditorState& editor);

// The key that upper-cased, with Delete turned into Space, the World Builder
// acts on.
std::string EditorKey(const std::string& polled);

// One of the 19 keys that place a tile: " BRITUWVEFSM<,>." and "1" "2" "3".
bool IsTileKey(const std::string& key);

}  // namespace morv
