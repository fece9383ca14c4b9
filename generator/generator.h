// The level generator: builds levels from a seed and keeps one only when
// the solver proves what makes it a puzzle: its par under both key models
// (a key at every tick, and a person's keys with the mouse, who must reach
// the same score), that the ball alone reaches no exit, that each idea the
// recipe names is needed, and that every placement of the par solution
// leaves a person time to make it. Every search has a budget of solver
// states, never of seconds, so a recipe gives the same level, byte for
// byte, on every machine and for every thread count.
//
// Generation does its work in bounded slices (Step), so that a
// single-threaded caller (the browser page) can draw between them and a
// desktop caller can run it on a thread of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "solver/level_report.h"
#include "solver/solver.h"
#include "world/level.h"

namespace morv {

// What a level is built to need. The rule that shows a level needs it is
// the one the bundled levels' ideas are checked by: a variant of the level
// without the idea must be unsolvable or score at least 25 % above the par
// ("worse"), or for metal and the fall limit, which hold the player back,
// score at most the par divided by 1.25 ("better").
enum class Idea {
  kAntigravity,    // without antigravity: worse
  kBarricade,      // without barricades: worse
  kBridge,         // without bridges: worse
  kSoil,           // every soil cell brick wall: worse
  kValve,          // every valve empty: worse
  kBlock,          // every block empty: worse
  kMetal,          // every metal cell steel wall: better
  kFallLimit,      // the fall limit 27: better
  kBoardCommands,  // every command cell of the board empty: worse
};
inline constexpr int kIdeaCount = 9;

// The ideas' names as the level tool takes them ("fall-limit").
const char* IdeaName(Idea idea);

// "antigravity,bridge" into ideas (each once, in the order given); false
// with the problem in error for an unknown or repeated name.
bool ParseIdeas(const std::string& text, std::vector<Idea>& ideas, std::string& error);

// How much of the board a level uses: the share of the 1120 interior cells
// that are not metal. strip at most 40 %, half 40 to 70 %, full at least
// 70 %. A half or full level is played across its space: the par run's
// ball passes through at least kMinColumns columns and kMinRows rows.
enum class LevelSize { kStrip, kHalf, kFull };
const char* LevelSizeName(LevelSize size);
bool ParseLevelSize(const std::string& text, LevelSize& size);
inline constexpr int kMinColumns = 24;
inline constexpr int kMinRows = 14;

struct GenerateRecipe {
  std::uint32_t seed = 1;
  std::vector<Idea> ideas;
  LevelSize size = LevelSize::kStrip;
  // The most states one search of one block-clock phase may take; a level
  // whose searches do not end within it is not kept. 0: the size's own
  // (StatesPerSearch).
  std::int64_t statesPerSearch = 0;
  // The most states all searches of the generation take together; when
  // they are spent without a level kept, the generation ends without one.
  std::int64_t stateBudget = 2'000'000'000;
  // The fewest placements the par solution must make, and the fewest
  // kinds of command among them.
  int minPlacements = 1;
  int minKinds = 0;
  // The fewest ticks of slack every placement of a person's par run keeps.
  int minSlack = 30;
  // Whether the kept level gets the level tool's report (the lines of
  // `check`); the game does without. play confirms the report's scores
  // through the game, as `check` does (may be null).
  bool report = true;
  ReplayPlayer play = nullptr;
  // The threads the four phases of a search run on; they change the time,
  // never the level.
  int threads = 1;
  // The level's title; empty: one made from the seed.
  std::string title;
};

// A search's budget for a level of the size: 4, 8 and 12 million states
// for strip, half and full, which prove most candidates that can be proven
// at all (the rest are thrown away).
std::int64_t StatesPerSearch(LevelSize size);

// The recipe of the level of the day for a date (UTC): the date is its
// seed, its ideas and size follow from the date, and its state budget is
// fixed (about five seconds on one desktop core). False for a date that
// does not exist or lies outside the years 2000 to 2099.
bool ValidDailyDate(int year, int month, int day);
GenerateRecipe DailyRecipe(int year, int month, int day);
// The name the day's level keeps its table and replays under: "D-" and the
// date as YYMMDD, e.g. "D-261231" for 31 December 2026 (8 characters, a
// valid file name).
std::string DailyLevelName(int year, int month, int day);
// "2026-12-31" into its numbers; false for anything else or a bad date.
bool ParseDailyDate(const std::string& text, int& year, int& month, int& day);

// How many of the 40 columns and 28 rows of the interior the ball passes
// through on the run of a solution.
struct Coverage {
  int columns = 0;
  int rows = 0;
};
Coverage RunCoverage(const Level& level, const Solution& solution);
// The two lines `check` and the generator print for it.
std::vector<std::string> CoverageLines(const Coverage& coverage);

// The share of the interior not metal, in cells.
int CellsInUse(const Level& level);

struct GeneratedLevel {
  Level level;
  std::string text;  // the text level's bytes
  std::int32_t par = 0;
  int phase = 0;          // the block-clock phase of the par
  int placements = 0;     // the par solution's
  int tightestSlack = 0;  // ticks, of a person's par run
  Coverage coverage;
  int cellsInUse = 0;
  // The report's lines (the recipe asked for it): check's and the coverage.
  std::vector<std::string> report;
  // The generation's cost: candidates built, and the solver states of
  // every search, those of the candidates it threw away included.
  int candidates = 0;
  std::int64_t states = 0;
};

class Generation {
 public:
  explicit Generation(const GenerateRecipe& recipe);
  ~Generation();
  Generation(const Generation&) = delete;
  Generation& operator=(const Generation&) = delete;

  // Does a bounded slice of the work: one candidate built (with the ball
  // alone's run), or one search of the four phases (at most
  // statesPerSearch states each), or the kept level's report; false when
  // the generation is done, with a level or without one (the budget spent).
  bool Step();
  // 0..1, for a progress bar: the share of the state budget spent, or 1.
  double Progress() const;
  const std::optional<GeneratedLevel>& Result() const;
  // The candidates built and the states searched so far.
  int Candidates() const;
  std::int64_t States() const;

 private:
  struct Work;
  std::unique_ptr<Work> work_;
};

// Runs a generation to its end.
std::optional<GeneratedLevel> Generate(const GenerateRecipe& recipe);

}  // namespace morv
