// The level tool's solve and check commands.
#pragma once

#include <string>
#include <vector>

#include "solver/level_report.h"
#include "world/level.h"

namespace morv {

// Runs "solve" or "check" with the words after the command; readLevel is
// the tool's reader of text levels and world files, play the game that
// every reported score is played through. The exit status: 0 a solution,
// 1 a refused file (or a solution the game does not confirm), 2 a bad
// command line, 3 no solution.
int SolveMain(const std::string& command, const std::vector<std::string>& words,
              bool (*readLevel)(const std::string&, Level&, std::string&), ReplayPlayer play);

}  // namespace morv
