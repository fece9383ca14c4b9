/*
 * Chooses where a level's scores go, comparing a linked level with the file on disk before falling
 * back to its fingerprint.
 */
#include "state/scores_kept.h"

#include <cstdio>

#include "world/data_dir.h"
#include "world/world_file.h"

namespace morv {

namespace {

// The data folder holds the linked level itself under the link's name.
bool HeldUnderItsName(const Game& game) {
  if (game.fileName.empty()) return false;
  Level onDisk;
  std::int16_t flags = 0;
  return LoadWorld(onDisk, flags, WorldPath(game.dataDir, game.fileName)) == kLoaded && onDisk == game.level;
}

}  // namespace

TablePlace LinkTablePlace(const std::string& dataDir, std::uint32_t fingerprint) {
  char name[8];
  // The mask keeps the low 24 bits, so six digits and the terminator fit: 0x1200ABCD gives 00ABCD.
  std::snprintf(name, sizeof name, "%06X", static_cast<unsigned>(fingerprint & 0xFFFFFF));
  return {dataDir + "/" + kLinkTablesFolder, name};
}

TablePlace TablePlaceOf(const Game& game, std::uint32_t fingerprint) {
  // The world file is read and decoded only for a linked level, as || stops early otherwise.
  if (!game.levelFromLink || HeldUnderItsName(game)) return {game.dataDir, game.fileName};
  return LinkTablePlace(game.dataDir, fingerprint);
}

}  // namespace morv
