// Where the runs of the level in memory keep their table and the replays
// of its ten best: a question of where the level came from, which the
// program state answers.
#pragma once

#include <cstdint>
#include <string>

#include "state/game.h"

namespace morv {

// NAME.HS in folder, and the replays in folder/replays/NAME/.
struct TablePlace {
  std::string folder;
  std::string name;
};

// The folder of the data folder that keeps the tables of shared levels.
inline constexpr const char* kLinkTablesFolder = "links";

// links/ of the data folder and the fingerprint in six hexadecimal
// capitals: where a shared level's runs keep their table.
TablePlace LinkTablePlace(const std::string& dataDir, std::uint32_t fingerprint);

// For a level loaded or saved in the game: the data folder and the level's
// file name. For a linked level the same when it has a name and NAME.MVT in
// the data folder decodes to the very same level; otherwise links/ of the
// data folder and the level's fingerprint (as the High Score file records
// it) in six hexadecimal capitals, so that the same link, named or not,
// finds its table and replays again.
TablePlace TablePlaceOf(const Game& game, std::uint32_t fingerprint);

}  // namespace morv
