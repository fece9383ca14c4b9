// The level list (F2 on the main menu): today's level first (when the
// program has one, shell/todays_level.h), then every level of every pack
// that ships with the game under its pack's heading, then the player's own
// levels (the other world files of the data folder) under theirs. Each row shows the
// name, the title, the par (a pack's level, as it shipped), the player's
// best and a mark; beside it a small picture of the highlighted board and
// its goal. The rows are built here once for the page's list as well, so the
// canvas and the page show the same.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "play/replay.h"
#include "state/game.h"
#include "world/bundled_levels.h"
#include "world/level.h"
#include "world/progress.h"
#include "world/world_file.h"

namespace morv {

struct ListRow {
  // A heading row holds only its text in title.
  bool heading = false;
  std::string name;  // the world file's name, without ".MVT"
  std::string title;
  // What the data folder's file gave: kLoaded, or why it does not load.
  LoadResult loaded = kNoSuchFile;
  Level level;  // when loaded
  std::uint32_t fingerprint = 0;
  // The pack's level of this name, or null for the player's own.
  const BundledLevel* packLevel = nullptr;
  // The par, when the file is the pack's level as it shipped or today's
  // level as it was made; else -1.
  int par = -1;
  // Today's level's row; while the level is still being made, how far
  // that is (0 to 99), else -1.
  bool today = false;
  int making = -1;
  LevelProgress progress;  // when loaded
};

// Every row of the list, headings included: today's level (being made, or
// none made, or its world file, which is written here once it is made),
// the packs' levels in their order (listed even when their file is
// missing, which Enter then reports as LOAD WORLD would), then the data
// folder's other world files in the order of their names.
std::vector<ListRow> ListLevels(const std::string& dataDir, const Progress& progress);

// The row the list opens on: the first level not yet solved after the one
// played last (round from the top; from the top when none was played), or
// the one played last when every level is solved.
int OpeningRow(const std::vector<ListRow>& rows, const Progress& progress);

// The mark of a row: "" not solved, "+" solved, "*" solved at par or
// better; followed by "h" when a run of it used a hint.
std::string MarkOf(const ListRow& row);
// The same in words, for the row in the highlight and the page.
std::string MarkInWords(const ListRow& row);

// The par of the level with this fingerprint when it is a pack's level as
// it shipped or today's level as it was made; -1 for any other level.
int ParOf(std::uint32_t fingerprint);

// The pack's level named name, or null.
const BundledLevel* PackLevelNamed(const std::string& name);
// The level after name in its pack: the pack's first when name is in no
// pack; null after the last one.
const BundledLevel* NextPackLevel(const std::string& name);

// What the player chose in the list.
// kRefresh: today's level moved on while it is being made, and the rows
// are to be built again.
struct ListChoice {
  enum Kind { kBack, kLoad, kWatch, kRefresh } kind = kBack;
  std::string name;
};

// Shows the list and lets the player move through it; returns what was
// chosen. row is where the highlight starts and is left where it ended.
ListChoice ShowLevelList(Game& game, const std::vector<ListRow>& rows, int& row);

// The best known run of the row's level: a pack level's par solution, else
// the replay of the best entry of its table that kept one. False when
// there is none (or it does not read).
bool BestKnownRun(const Game& game, const ListRow& row, Replay& replay);

// Draws the level small (a quarter of its size, 160 x 112 pixels) with its
// top-left corner at (x, y), as the level tool's render draws it.
void DrawSmallBoard(Display& display, const Level& level, int x, int y);

}  // namespace morv
