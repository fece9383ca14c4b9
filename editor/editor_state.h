// The World Builder's own state, held by the shell beside the Game and
// handed to the builder, so that nothing below the editor reaches it. The key and
// the STICK key matter only while EditWorld runs; the ball-start flags and
// the read-out flag keep their values between calls and are set again on
// entry; the history lives until a world is loaded.
#pragma once

#include <string>

#include "editor/level_history.h"
#include "world/level.h"

namespace morv {

struct EditorState {
  // The key being handled by the current pass of the loop, upper-cased.
  std::string key;
  // The tile key that STICK mode repeats along the cursor's path; "" = off.
  std::string stickKey;
  // ballStart is valid and ballImage is drawn on it.
  bool ballPlaced = false;
  // The pixel where ballImage is drawn: the start cell's corner + (4, 4).
  int ballImageX = 0;
  int ballImageY = 0;
  // The coordinate read-out shows the cursor's cell.
  bool readoutShown = false;
  // The left button went down on the board and is still held: the cursor
  // follows the pointer (and STICK places along its path).
  bool dragging = false;

  // The steps that Ctrl+Z and Ctrl+Y take back and do again; they outlive
  // the editor's calls, so a level left for the menu and saved can still be
  // undone.
  EditHistory history;

  bool StickOn() const { return !stickKey.empty(); }
};

}  // namespace morv
