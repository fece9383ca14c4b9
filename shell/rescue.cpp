#include "shell/rescue.h"

#include "base/files.h"
#include "editor/edit_history.h"
#include "editor/level_in_memory.h"
#include "world/world_file.h"

namespace morv {

Rescue RescueUnsavedWork(Game& game, EditorState& editor, const std::string& what) {
  EndOpenEditSteps(game, editor);
  if (!game.EditorMode() || !(game.programFlags & kUnsavedChanges)) return {};
  Level level = DesignersLevel(game, editor);
  for (int n = 1; n <= 99; ++n) {
    std::string name = "RESCUE" + std::to_string(n);
    if (FileExists(DataFilePath(game.dataDir, name, ".HS"))) continue;
    std::int16_t flags = 0;
    SaveResult result = SaveWorld(level, flags, game.random, DataFilePath(game.dataDir, name, ".MVT"), false);
    if (result == kFileExists) continue;
    if (result == kCannotWrite) break;
    return {"morvantile: " + what + " with unsaved changes; the level was kept as " + name + " in " +
            ShownPath(game.dataDir) + ". Start with /EDITOR and load " + name + " to go on with it."};
  }
  return {"morvantile: " + what + " with unsaved changes, and they could not be kept in " + ShownPath(game.dataDir),
          true};
}

}  // namespace morv
