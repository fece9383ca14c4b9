/*
 * Chooses between the live level and the snapshot by the run flags and returns a copy, so clearing
 * the start there leaves the game's own level unchanged.
 */
#include "state/level_in_memory.h"

#include "world/data_dir.h"
#include "world/world_file.h"

namespace morv {

Level DesignersLevel(const Game& game) {
  const EditorState& editor = game.editor;
  Level level = editor.testRunning ? game.snapshot : game.level;
  if (editor.running && !editor.ballPlaced) level.ballStart = {0, 0};
  return level;
}

Level LevelInMemory(const Game& game) { return game.runInProgress ? game.snapshot : DesignersLevel(game); }

bool ScoresKept(const Game& game) {
  if (!game.levelFromLink) return true;
  if (game.fileName.empty()) return false;
  Level onDisk;
  std::int16_t flags = 0;
  // The comparison runs only after kLoaded; flags is read and dropped.
  return LoadWorld(onDisk, flags, WorldPath(game.dataDir, game.fileName)) == kLoaded && onDisk == game.level;
}

}  // namespace morv
