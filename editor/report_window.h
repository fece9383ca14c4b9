// Ctrl+P in the World Builder: the designer's report on the level in memory
// (solver/level_report.h, what `morvantile-level check` prints) in a window
// of its own over the board. W in the window plays the par's run as a test
// run would; Esc or Enter closes it and puts back what it covered.
#pragma once

#include <cstdint>

#include "editor/editor_state.h"
#include "state/game.h"

namespace morv {

// The budget of every search of the report: solver states, the same on
// every machine, so a level always gets the same report.
inline constexpr std::int64_t kReportStates = 2'000'000;

// Shows the report and takes its keys until it is closed. The level, the
// cursor, STICK, the history and unsavedChanges are as they were.
void ShowLevelReport(Game& game, EditorState& editor);

}  // namespace morv
