// ScoreRun: what follows every run started from the main menu. It turns the
// run's result into a score (time units times the level's timeCost plus the
// cost of every command the run used up), brings the level back from the
// snapshot, shows the level's "Top Scorers" table, asks for the player's
// name when the score earns a place, and writes the table back to NAME.HS
// beside the level's world file (a shared level's where
// state/scores_kept.h says).
#pragma once

#include <cstdint>
#include <string>

#include "play/replay.h"
#include "state/game.h"

namespace morv {

// result is what PlayLevel returned: the run's time units, or -1 for a
// failed run. Expects the level as the run left it, the snapshot as it was
// before and game.fileName naming the level's world file. Leaves the level
// restored, the High Score file updated and the table window on the screen;
// the caller redraws. replay, when given, is the run's: a score that enters
// the table keeps it beside the table (play/best_replays.h).
void ScoreRun(Game& game, std::int16_t result, const Replay* replay = nullptr);

// The table of the level saved as fileName with this fingerprint, as it
// stands in the data folder (or, when none is kept beside it, the one a
// shared level with this fingerprint keeps), shown as after a run whose
// score earns no place: "You scored N." under it and "Ok". Asks nothing,
// writes nothing.
void ShowScores(Game& game, const std::string& fileName, std::uint32_t fingerprint, std::int32_t score);

// The score of a run as ScoreRun counts it, from the level before the run
// and after it: the time units times timeCost plus what the commands used
// up were worth; -1 for a failed run (result -1). Not held to kMaxScore.
std::int32_t RunScore(const Level& before, const Level& after, std::int16_t result);

}  // namespace morv
