// The rescue file: when the window is closed (or the system asks the program
// to end) while editor mode holds unsaved changes, no question of the menu
// can be asked, so the level is written to a new world file in the data
// folder instead of being lost.
#pragma once

#include <string>

#include "editor/editor_state.h"
#include "state/game.h"

namespace morv {

struct Rescue {
  std::string line;     // for the console; "" when there was nothing to keep
  bool failed = false;  // there was work to keep, and it could not be written
};

// Ends the World Builder's steps still open (their changes count), then,
// with editorMode and unsavedChanges set, writes DesignersLevel
// (editor/level_in_memory.h) as the first of RESCUE1, RESCUE2, ... RESCUE99 for which the folder holds neither
// a world file nor a high-score file, and returns the console line that
// tells the user where it is, beginning with what ended the program (e.g.
// "the window closed"). An existing file is never replaced, also when other
// programs rescue into the same folder at the same moment.
Rescue RescueUnsavedWork(Game& game, EditorState& editor, const std::string& what);

}  // namespace morv
