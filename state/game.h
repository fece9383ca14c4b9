// The values that live for the whole run of the program: the screen, the
// random generator, the one level and its snapshot, the board that play and
// the editor share, the block clock, the program flags, the program's mode,
// the current file name and the main menu's last choice. The World
// Builder's own state is not here: the shell holds it beside the Game and
// hands it to the builder (editor/editor_state.h).
#pragma once

#include <cstdint>
#include <string>

#include "base/random.h"
#include "board/board.h"
#include "screen/screen.h"
#include "world/level.h"
#include "world/progress.h"

namespace morv {

struct BallState;
class RunKeys;
class HintSearch;

// What the program is doing, which decides which level is whose: a run
// leaves its end in the level, so during a run from the menu the player's
// own level is the snapshot, and during a test run the designer's.
enum class ProgramMode {
  kMainMenu,      // the menu and its flows (LOAD and SAVE WORLD)
  kRun,           // a run of the ball started from the main menu
  kWorldBuilder,  // the World Builder, its dialogs and tools
  kTestRun,       // a run of the ball started with F2 in the World Builder
  kLevelList,     // the list of levels opened from the main menu
};

// The World Builder is open: editing, or trying its level.
inline bool InWorldBuilder(ProgramMode mode) {
  return mode == ProgramMode::kWorldBuilder || mode == ProgramMode::kTestRun;
}

struct Game {
  explicit Game(Screen& s) : screen(s) {}

  bool EditorMode() const { return programFlags & kEditorMode; }

  Screen& screen;
  // Soil grains, bridge fringes, world-file key seeds and the editor's
  // random fill all draw from this one generator, seeded at start-up.
  Random random;
  Level level;
  Level snapshot;
  // The marker, and the painters that a run and the editor draw with.
  Board board{screen.display, random, level};
  // Counts the calls of the in-play tick, 0..59: blocks move when it is a
  // multiple of 4. It starts at 0 with the program and is never reset, so a
  // run starts at whatever phase the last one left.
  std::int16_t blockClock = 0;
  std::int16_t programFlags = 0;
  // The world file last loaded or saved, without ".MVT"; "" = none.
  std::string fileName;
  // The level came from a shared link, not from a world file of the data
  // folder: its scores are kept beside NAME.MVT only while the data folder
  // holds the same level under fileName, else under the level's fingerprint
  // (state/scores_kept.h). A load or a save clears it.
  bool levelFromLink = false;
  // Set by whoever starts a mode and back when it ends; a mode that a closed
  // window ends stays set, so that the rescue of unsaved work knows which
  // level is the designer's.
  ProgramMode mode = ProgramMode::kMainMenu;
  // The main menu's last choice in editor numbering: 1 play or create/edit,
  // 2 save, 3 load, 4 exit.
  std::int16_t menuChoice = 1;
  // The folder in which world and high-score files are read and written.
  std::string dataDir = ".";
  // Where every run's replay is written as well (--record); "" for nowhere.
  std::string recordPath;
  // A run's replay could not be written to recordPath: the program's exit
  // status says so at its end.
  bool recordFailed = false;
  // The keys of the run under way; null reads the keyboard (play/run_keys.h).
  RunKeys* runKeys = nullptr;
  // The state of the run under way (play/ball_rules.h), null between runs:
  // the one value the rules change and everything else reads. The level
  // stays as it was until the run is over.
  const BallState* liveRun = nullptr;
  // The player's progress (world/progress.h), read when the main menu first
  // opens and written after every run started from it; progressWritable
  // false when the file could not be read and stays as it is.
  Progress progress;
  bool progressWritable = true;
  // The run under way used a hint: the level is marked as hinted in the
  // progress once the run is over. Set through MarkRunHinted.
  bool runHinted = false;
  // The run under way goes at four times the pace (F, or the viewer of a
  // replay); every run starts at the normal pace. Only the pauses after the
  // frames change: the ticks and what they do are the same.
  bool fastPlay = false;
  // What answers H in a run (play/hint.h); null gives no hint.
  HintSearch* hints = nullptr;
};

// Marks the run under way as one that used a hint.
inline void MarkRunHinted(Game& game) { game.runHinted = true; }

}  // namespace morv
