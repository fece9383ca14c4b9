// The solver: the lowest score a level allows, found by searching the
// player's real choices on the game's own rules (play/ball_rules.h).
//
// A command changes what the ball does only at the moments the rules call
// RunView::CommandRead: then the command in the cell, or none, decides.
// So the search plays the run without keys and branches at each of those
// moments on what the cell holds then (nothing, or one of the three
// commands). Each choice that differs from what the cell already holds is
// one key of the player, which must come after the cell last changed or was
// read and before this moment, at a tick at which the controls accept it
// there; the marker must walk to each cell in turn (the metal rule, one move
// per key) with the key gap between any two keys, and the stock must allow
// each command at the tick it is placed. Schedule() decides that exactly.
// BruteForce() is the independent check: every key or none at every tick.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "play/ball_rules.h"
#include "play/replay.h"
#include "world/level.h"

namespace morv {

struct SolveOptions {
  int keyGapMs = 40;    // play time between two keys; 0: a key at any tick
  double seconds = 60;  // the search's time budget (for all phases together); 0: none
  // When set, the moment every search of the command stops, whatever
  // seconds says: one wall-clock budget shared by every phase and thread.
  std::chrono::steady_clock::time_point deadline{};
  std::int64_t memoryMb = 1024;  // the whole process's resident size; 0: no bound
  // The most states (ticks played) a search may take; 0: no bound. A search
  // that must give the same answer on every machine (a hint, a report, a
  // generator) sets this and no time budget.
  std::int64_t maxStates = 0;
  std::array<bool, 4> without{};  // [1..3]: that kind may not be placed, nor board ones moved
  // The threads of a search: one phase's search shares its branches among
  // them (a search with maxStates keeps to one, for the same answer every
  // time, and SolveAllPhases runs that many phases side by side instead).
  // The best and `proven` do not depend on it; the states searched may.
  int threads = 1;
  // Runs longer than this many time units are not looked at (the brute-force
  // check's horizon); the game's own limit by default.
  int maxTimeUnits = kMaxTimeUnits;
  // Among the runs of the best score, find the one whose tightest key has
  // the most slack (check's report): slower, since equal runs are searched.
  bool mostSlack = false;
  // With a key gap: the marker may also walk to a clicked cell, as the
  // mouse walks it (a step every four frames of play); the click needs no
  // gap after the last key, nor the key after the walk's last step.
  bool mouse = false;
};

// A click of a solution: the walk to (x, y) begins at that tick.
struct TimedClick {
  std::int32_t tick = 0;
  std::int16_t x = 0, y = 0;
  bool operator==(const TimedClick&) const = default;
};

// One key of a solution at its tick (the count of controls calls before it).
struct TimedKey {
  std::int32_t tick = 0;
  Action action = Action::kNone;
  bool operator==(const TimedKey&) const = default;
};

struct Solution {
  bool found = false;
  bool proven = false;  // the search ran to its end within its budget
  std::int32_t score = 0;
  std::int16_t timeUnits = 0;
  std::vector<TimedKey> keys;  // every key, marker moves included, in order
  // The clicks of a run with the mouse; their walks' steps are in keys too,
  // as the game records them.
  std::vector<TimedClick> clicks;
  std::int64_t states = 0;  // ticks simulated
  double seconds = 0;
  int phase = 0;  // the block clock's start, mod 4
  // For the slack report: per command key, the ticks it could move later
  // and still give the same run (its window's end minus its tick).
  std::vector<std::int32_t> slack;
};

// The score of a finished run of the level: time units times the time cost
// plus what the commands used up were worth; -1 for a death.
std::int32_t RunScore(const Level& level, const BallState& end);

// What the stock and the commands on the board are worth, at the level's costs.
std::int32_t StateCommandValue(const Level& level, const BallState& s);

// Plays the keys on the rules from the given block clock; the end state, or
// a state that has not ended after maxTicks.
BallState PlayKeys(const Level& level, int blockClock, const std::vector<TimedKey>& keys, std::int64_t maxTicks);

// The best run for one block-clock phase (0..3).
Solution SolvePhase(const Level& level, int phase, const SolveOptions& options);

// The best run on from any point of a run: `from` is the rules' state
// between two ticks (after a tick's key, as the game leaves it), level the
// level as the run started (what the score counts the commands used up
// against). The keys' ticks count from `from` (0: the next tick), the
// marker starts where `from` has it and the first key may come at once.
// One thread, so with maxStates and no time budget the answer is the same
// on every machine and for every thread count of the caller.
Solution SolveFrom(const Level& level, const BallState& from, const SolveOptions& options);

// The best of every phase: solutions[p] for phase p.
std::array<Solution, 4> SolveAllPhases(const Level& level, const SolveOptions& options);

// The brute-force check: breadth first over every distinct full state, one
// key or none at every tick (under the key gap), up to maxTimeUnits time
// units; the lowest score, -1 when no run reaches an exit. complete is false
// when it gave up at maxStates.
struct BruteResult {
  std::int32_t score = -1;
  bool complete = true;
  std::int64_t states = 0;
};
BruteResult BruteForce(const Level& level, int phase, int keyGapMs, int maxTimeUnits, std::int64_t maxStates);

// The solution as a replay of its run, its block clock the phase; fileName
// is the level's world file name or "".
Replay ReplayOfSolution(const Level& level, const std::string& fileName, const Solution& solution);

// What the search keeps: for each tick on its path (the tick's facts, the
// state's key and its entry in the table of states on the path), and for
// each command read it branches at (the state, the cells' last touches, the
// plan).
struct SolverFootprint {
  std::size_t bytesPerTick = 0;
  std::size_t bytesPerRead = 0;
};
SolverFootprint Footprint();

// The key name a script or replay gives an action ("Up", "1", "Space").
std::string ActionName(Action action);

}  // namespace morv
