/*
 * Picks the live level or the snapshot by program mode and returns a copy, leaving the game's own
 * untouched.
 */
#include "editor/level_in_memory.h"

namespace morv {

Level DesignersLevel(const Game& game, const EditorState& editor) {
  Level level = game.mode == ProgramMode::kTestRun ? game.snapshot : game.level;
  if (InWorldBuilder(game.mode) && !editor.ballPlaced) level.ballStart = {0, 0};
  return level;
}

Level LevelInMemory(const Game& game, const EditorState& editor) {
  // A test run needs no case here, since DesignersLevel already takes the snapshot for it.
  return game.mode == ProgramMode::kRun ? game.snapshot : DesignersLevel(game, editor);
}

}  // namespace morv
