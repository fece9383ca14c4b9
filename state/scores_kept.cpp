#include "state/scores_kept.h"

#include "world/data_dir.h"
#include "world/world_file.h"

namespace morv {

bool ScoresKept(const Game& game) {
  if (!game.levelFromLink) return true;
  if (game.fileName.empty()) return false;
  Level onDisk;
  std::int16_t flags = 0;
  return LoadWorld(onDisk, flags, WorldPath(game.dataDir, game.fileName)) == kLoaded && onDisk == game.level;
}

}  // namespace morv
