// The designer's report on a level, built on the solver: whether the ball
// reaches an exit alone, the par (the best with a key at any tick) and its
// placements, the best at a person's pace, the best without each kind of
// command in the stock, the slack of the tightest placement, and whether
// all of it is proven. `morvantile-level check` prints it and the World
// Builder shows it (Ctrl+P), from this one code.
#pragma once

#include <string>
#include <vector>

#include "play/replay_run.h"
#include "solver/solver.h"
#include "world/level.h"

namespace morv {

// Plays a replay through the game without a window; the report confirms
// every score it prints with it when one is given.
using ReplayPlayer = ReplayOutcome (*)(const Replay&);

// The kinds' names: "antigravity", "barricade", "bridge" for 1..3.
extern const char* const kCommandKindNames[4];

struct LevelReport {
  std::vector<std::string> lines;  // one finding per line, as check prints them
  bool parFound = false;
  // The par's run, for playing it: its solution and its replay.
  Solution par;
  Replay parReplay;
  // A best at the person's pace was found (check's exit status 0, else 3).
  bool solved = false;
  // The states every search of the report took together.
  std::int64_t states = 0;
};

// The one line that stands for the whole report when the level cannot be
// searched: "the level has no ball start" or "the level has no exit"; ""
// when it can be.
std::string ReportRefusal(const Level& level);

// The searches use options (the key gap is the person's pace; the budget
// is the caller's: a fixed maxStates gives the same report on every
// machine). fileName names the level in the replays; play, when given,
// plays every score through the game before it is printed.
LevelReport ReportOnLevel(const Level& level, const SolveOptions& options, const std::string& fileName,
                          ReplayPlayer play);

// Whether any cell is an exit: without one no search is needed.
bool HasExit(const Level& level);

// The best phase of a search of every phase (the lowest score among those
// with a solution), -1 for none; and whether every phase ran to its end.
int BestPhase(const std::array<Solution, 4>& phases);
bool AllProven(const std::array<Solution, 4>& phases);

// Every command key of a solution: what it does, where and when
// ("barricade placed at 17,16, tick 0", "taken back at ...").
std::vector<std::string> CommandLines(const Level& level, const Solution& s);

}  // namespace morv
