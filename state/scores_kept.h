// Whether the runs of the level in memory keep their scores: a question of
// where the level came from, which the program state answers.
#pragma once

#include "state/game.h"

namespace morv {

// Whether a run of the level in memory reads and writes its table in
// NAME.HS: always for a level loaded or saved in the game; for a linked
// level only when it has a name and NAME.MVT in the data folder decodes to
// the very same level.
bool ScoresKept(const Game& game);

}  // namespace morv
