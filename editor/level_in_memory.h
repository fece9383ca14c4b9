// Which level the game holds: as the designer left it, and as the player
// has it in memory during a run. Both depend on the World Builder's state
// (a start that is not placed is no start), so they are asked here; the
// shell asks them for a rescue file, the page for the level it shows.
#pragma once

#include "editor/editor_state.h"
#include "state/game.h"
#include "world/level.h"

namespace morv {

// The level as the designer left it: during a test run the level from
// before the run (the snapshot), not the run's end state; inside the World
// Builder without a placed ball start, no start marker (so no tile under an
// old start is overwritten); otherwise the level in memory.
Level DesignersLevel(const Game& game, const EditorState& editor);

// The level the player has in memory: during a run (from the menu or a test
// run of the World Builder) the one from before the run, which the run's
// moves have not touched.
Level LevelInMemory(const Game& game, const EditorState& editor);

}  // namespace morv
