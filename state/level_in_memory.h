// Which level the game holds: as the designer left it, as the player has it
// in memory during a run, and whether its runs keep their scores. Play, the
// editor and the shell all ask these questions of the program state.
#pragma once

#include "state/game.h"
#include "world/level.h"

namespace morv {

// The level as the designer left it: during a test run the level from
// before the run (the snapshot), not the run's end state; inside the World
// Builder without a placed ball start, no start marker (so no tile under an
// old start is overwritten); otherwise the level in memory.
Level DesignersLevel(const Game& game);

// The level the player has in memory: during a run (from the menu or a test
// run of the World Builder) the one from before the run, which the run's
// moves have not touched.
Level LevelInMemory(const Game& game);

// Whether a run of the level in memory reads and writes its table in
// NAME.HS: always for a level loaded or saved in the game; for a linked
// level only when it has a name and NAME.MVT in the data folder decodes to
// the very same level.
bool ScoresKept(const Game& game);

}  // namespace morv
