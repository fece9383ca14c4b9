// The values that live for the whole run of the program: the screen, the one
// level and its snapshot, the program flags, the current file name and the
// main menu's last choice.
#pragma once

#include <cstdint>
#include <string>

#include "screen/screen.h"
#include "world/level.h"

namespace morv {

struct Game {
  explicit Game(Screen& s) : screen(s) {}

  bool EditorMode() const { return programFlags & kEditorMode; }

  Screen& screen;
  Level level;
  Level snapshot;
  std::int16_t programFlags = 0;
  // The world file last loaded or saved, without ".MVT"; "" = none.
  std::string fileName;
  // The main menu's last choice in editor numbering: 1 play or create/edit,
  // 2 save, 3 load, 4 exit.
  std::int16_t menuChoice = 1;
  // The folder in which world and high-score files are read and written.
  std::string dataDir = ".";
};

}  // namespace morv
