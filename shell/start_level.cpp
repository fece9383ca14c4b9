#include "shell/start_level.h"

#include "base/files.h"
#include "world/data_dir.h"
#include "world/world_file.h"

namespace morv {

namespace {

// Reads the world file into the level; on failure the level is left as it
// was and message holds the reader's message.
bool Load(Game& game, const std::string& path, std::string& message) {
  LoadResult result = LoadWorld(game.level, game.programFlags, path);
  if (result == kLoaded) return true;
  message = LoadWorldMessage(result);
  return false;
}

}  // namespace

bool LoadStartLevel(Game& game, const std::string& name, std::string& message) {
  if (!IsSafeFileName(name)) {
    // The load field could never have given such a name: it names no file.
    message = LoadWorldMessage(kNoSuchFile);
    return false;
  }
  if (!Load(game, WorldPath(game.dataDir, name), message)) return false;
  game.fileName = name;
  game.programFlags &= ~kUnsavedChanges;
  return true;
}

bool LoadLinkedLevel(Game& game, const std::string& path, const std::string& name, std::string& message) {
  if (!Load(game, path, message)) return false;
  game.fileName = name;
  game.levelFromLink = true;
  if (game.EditorMode()) game.programFlags |= kUnsavedChanges;
  return true;
}

}  // namespace morv
