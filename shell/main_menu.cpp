#include "shell/main_menu.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "base/files.h"
#include "base/keys.h"
#include "base/version.h"
#include "editor/edit_history.h"
#include "editor/editor.h"
#include "play/high_scores.h"
#include "play/replay_run.h"
#include "play/score_run.h"
#include "screen/dialog.h"
#include "screen/font_print.h"
#include "screen/panel.h"
#include "screen/push_button.h"
#include "screen/text_entry.h"
#include "shell/level_list.h"
#include "world/data_dir.h"
#include "world/level_packs.h"
#include "world/world_file.h"

namespace morv {

namespace {

const std::string kEnd(1, kItemEnd);

constexpr const char* kBanner = "MORVANTILE  -  Puzzle Builder and Runner  -  Version " MORVANTILE_VERSION;
// The contact lines must fit between x 190 and 450 (32 characters), where
// the dialogs later clear them away.
constexpr std::size_t kMaxContactLine = 32;

enum Choice : std::int16_t { kPlayOrEdit = 1, kSave = 2, kLoad = 3, kExit = 4 };

void DrawPlayerStatus(Game& game) {
  Screen& s = game.screen;
  const Level& level = game.level;
  DrawPanel(s.display, 185, 73, 455, 180, kRaisedPanel);
  int h = 135;
  if (game.fileName.empty()) {
    DrawPanel(s.display, 181, 405, 459, 456, kRaisedPanel);
    DrawPanel(s.display, 185, 427, 455, 452, kSunkenPanel);
    FontPrint(s, "No level is currently loaded.", -1, 432, kWhiteNoBox);
  } else {
    if (!level.title.empty()) h = std::max(4 * static_cast<int>(level.title.size()) + 32, 60) + 4;
    DrawPanel(s.display, 316 - h, 405, 324 + h, 474, kRaisedPanel);
    DrawPanel(s.display, 320 - h, 427, 320 + h, 470, kSunkenPanel);
    FontPrint(s, "Name: " + game.fileName, -1, 432, kWhiteNoBox);
    FontPrint(s, level.title.empty() ? "This level has not been titled." : "Title: " + level.title, -1, 448,
              kWhiteNoBox);
  }
  s.display.FillBox(320 - h, 409, 320 + h, 427, 0);
  DrawPanel(s.display, 320 - h, 409, 320 + h, 426, kSunkenFrame4);
  FontPrint(s, "Status", -1, 411, kWhiteNoBox);
}

void DrawEditorStatus(Game& game) {
  Screen& s = game.screen;
  const Level& level = game.level;
  DrawPanel(s.display, 185, 73, 455, 196, kRaisedPanel);
  int h = 4 * std::max(static_cast<int>(level.title.size()) + 12, 28) + 4;
  DrawPanel(s.display, 316 - h, 383, 324 + h, 469, kRaisedPanel);
  s.display.FillBox(320 - h, 387, 320 + h, 404, 0);
  DrawPanel(s.display, 320 - h, 387, 320 + h, 404, kSunkenFrame);
  DrawPanel(s.display, 320 - h, 405, 320 + h, 465, kSunkenFrame4);
  FontPrint(s, "Editor Status", -1, 389, kWhiteNoBox);
  FontPrint(s, game.fileName.empty() ? "No filename associated." : "File Name: " + game.fileName, -1, 410, kWhiteNoBox);
  FontPrint(s, level.title.empty() ? "Level has not been titled." : "Game Title: " + level.title, -1, 427, kWhiteNoBox);
  if (game.programFlags & kUnsavedChanges)
    FontPrint(s, "Changes have not been saved.", -1, 444, kBlackOnGrey);
  else
    FontPrint(s, "Level has not been modified.", -1, 444, kWhiteNoBox);
}

// What the menu remembers between its passes besides the game's state.
struct MenuState {
  // The last run started from the menu reached an exit, and the level in
  // memory is still the one it ran.
  bool won = false;
  // A key of the menu's own (F1, F2, N) that ended the buttons' loop.
  std::string key;
};

std::string BestText(const Game& game) {
  std::int32_t best = game.progress.Of(LevelFingerprint(game.level)).best;
  return best >= 0 ? "Your best: " + std::to_string(best) : "Your best: none yet";
}

// The two contact lines say what to do next: with no level loaded, where
// the levels and the keys are; with a level, its par (a pack's level as it
// shipped) and the player's best; after a win, the next level.
std::pair<std::string, std::string> ContactLines(const Game& game, const MenuState& menu) {
  if (game.fileName.empty() && !game.level.BallStartSet()) return {"F2: choose a level", "F1: the keys of the game"};
  int par = ParOf(LevelFingerprint(game.level));
  std::string standing = (par >= 0 ? "Par: " + std::to_string(par) + "   " : "") + BestText(game);
  if (menu.won && PackLevelNamed(game.fileName)) {
    const BundledLevel* next = NextPackLevel(game.fileName);
    return {next ? "Solved! N: next level, " + next->name : "Solved! That was the last level.", standing};
  }
  return {standing, PackLevelNamed(game.fileName) ? "N: next level   F2: level list" : "F2: level list   F1: keys"};
}

// Paints the whole menu screen and lets the user choose; returns the choice
// in editor numbering, or 0 when one of the menu's own keys (menu.key) came.
std::int16_t ShowMenu(Game& game, MenuState& menu) {
  Screen& s = game.screen;
  bool editor = game.EditorMode();
  s.display.Clear();
  s.display.FloodFill(0, 0, 1);
  FontPrint(s, kBanner, -1, 40, kWhiteNoBox);
  if (editor)
    DrawEditorStatus(game);
  else
    DrawPlayerStatus(game);
  s.display.FillBox(190, 78, 450, 98, 0);
  DrawPanel(s.display, 190, 78, 450, 98, kSunkenFrame);
  FontPrint(s, "Select Choice and Press Enter", -1, 80, kWhiteNoBox);
  auto [line1, line2] = ContactLines(game, menu);
  FontPrint(s, line1.substr(0, kMaxContactLine), -1, 280, kXorNoBox);
  FontPrint(s, line2.substr(0, kMaxContactLine), -1, 296, kXorNoBox);

  std::string items = editor ? "CREATE/EDIT WORLD" + kEnd + "SAVE WORLD" + kEnd : "PLAY GAME" + kEnd;
  items += "LOAD WORLD" + kEnd + "EXIT" + kEnd;
  int focus = game.menuChoice;
  if (!editor && focus > 1) --focus;
  // F1, F2 and N belong to the menu itself: no button starts with N, and
  // the questions keep N for "No".
  menu.key.clear();
  auto menuKey = [&menu](const std::string& pressed) {
    if (!IsExtended(pressed, key::kF1) && !IsExtended(pressed, key::kF1 + 1) && pressed != "N") return false;
    menu.key = pressed;
    return true;
  };
  int choice = PushButton(s, items, 320, editor ? 107 : 109, kColumnCentred, focus, menuKey);
  if (choice == 0) return 0;
  if (!editor && choice > 1) ++choice;
  s.display.FillBox(190, 280, 450, 312, 1);
  return static_cast<std::int16_t>(choice);
}

// The path of a typed name in the data folder. The file-name filter lets
// only capitals, digits and ( ) - ! through, so the name always passes;
// the check keeps it so should a caller ever hand in other text.
std::optional<std::string> PathOf(const Game& game, const std::string& name) {
  if (!IsSafeFileName(name)) return std::nullopt;
  return WorldPath(game.dataDir, name);
}

void SaveFlow(Game& game, EditorState& editor) {
  Screen& s = game.screen;
  FontPrint(s, "Enter filename to save:", 200, 220, kWhiteNoBox);
  std::string name = TextEntry(s, 385, 220, 8, game.fileName, kFileNameFilter);
  // Saving under the level's own name replaces its file without a question.
  bool ownName = name == game.fileName;
  auto path = PathOf(game, name);
  SaveResult result = path ? SaveWorld(game.level, game.programFlags, game.random, *path, ownName) : kCannotWrite;
  if (result == kFileExists) {
    if (!Ask(s, "Overwrite original file?", 250, 445)) return;
    result = SaveWorld(game.level, game.programFlags, game.random, *path, true);
  }
  if (result == kCannotWrite) Tell(s, SaveWorldMessage(result), 270, 363);
  if (result == kSaved) {
    game.programFlags &= ~kUnsavedChanges;
    game.fileName = name;
    game.levelFromLink = false;
    MarkLevelSaved(game, editor);
  }
}

// Loads NAME.MVT of the data folder as LOAD WORLD does once the name is
// typed: on failure its message at (200, 250) and the level from before
// (KeepSnapshot was called by the caller); true when loaded.
bool LoadNamed(Game& game, EditorState& editor, const std::string& name) {
  auto path = PathOf(game, name);
  LoadResult result = path ? LoadWorld(game.level, game.programFlags, *path) : kNoSuchFile;
  if (result != kLoaded) {
    std::string message = LoadWorldMessage(result);
    Tell(game.screen, message, 250, 203 + 8 * static_cast<int>(message.size()));
    RestoreSnapshot(game.level, game.snapshot);
    return false;
  }
  game.programFlags &= ~kUnsavedChanges;
  game.fileName = name;
  game.levelFromLink = false;
  ForgetEditHistory(game, editor);
  return true;
}

// In editor mode with unsaved changes: "Erase the level in memory ?"; true
// when the level may go.
bool MayErase(Game& game) {
  return !(game.programFlags & kUnsavedChanges) || Ask(game.screen, "Erase the level in memory ?", 210, 469);
}

bool LoadFlow(Game& game, EditorState& editor) {
  Screen& s = game.screen;
  if (!MayErase(game)) return false;
  FontPrint(s, "Enter filename to load:", 200, 230, kWhiteNoBox);
  KeepSnapshot(game.level, game.snapshot);
  std::string name = TextEntry(s, 385, 230, 8, game.fileName.empty() ? "LEVEL1" : game.fileName, kFileNameFilter);
  return LoadNamed(game, editor, name);
}

// Notes the run in the progress: the level played last, solved (at par or
// better), its best, and a hint used; then writes the file.
void NoteRun(Game& game, const Replay& replay) {
  // A shared level's runs leave no file behind, the progress included.
  if (game.levelFromLink) return;
  Progress& progress = game.progress;
  LevelProgress& entry = progress.levels[replay.fingerprint];
  if (replay.message == kDoneMessage) {
    entry.solved = true;
    if (replay.score >= 0 && (entry.best < 0 || replay.score < entry.best)) entry.best = replay.score;
    int par = ParOf(replay.fingerprint);
    if (par >= 0 && replay.score >= 0 && replay.score <= par) entry.solvedAtPar = true;
  }
  if (game.runHinted) entry.hinted = true;
  progress.last = replay.fingerprint;
  progress.hasLast = true;
  if (!game.progressWritable) return;
  std::string message;
  WriteProgressFile(game.dataDir, progress, message);
  if (!message.empty()) game.screen.platform.ConsoleLine("morvantile: " + message);
}

// PLAY GAME: a run of the level in memory, its table, and the progress.
// True when the ball reached an exit.
bool PlayFromMenu(Game& game) {
  // After a run ScoreRun puts the level back as it was loaded, so the
  // next run starts afresh.
  KeepSnapshot(game.level, game.snapshot);
  game.mode = ProgramMode::kRun;
  game.runHinted = false;
  Replay replay;
  std::int16_t result = PlayRecorded(game, replay);
  game.mode = ProgramMode::kMainMenu;
  ScoreRun(game, result, &replay);
  NoteRun(game, replay);
  game.runHinted = false;
  return replay.message == kDoneMessage;
}

// W in the level list: the run played as the replay has it, with the
// player's level, file name, block clock and generator kept aside and put
// back after, as if nothing had been played.
void WatchRun(Game& game, const Replay& replay) {
  const Level level = game.level, snapshot = game.snapshot;
  const std::string fileName = game.fileName;
  const std::int16_t blockClock = game.blockClock;
  const std::uint64_t randomState = game.random.State();
  // While it plays, the player's level is the snapshot, as in any run.
  KeepSnapshot(game.level, game.snapshot);
  game.mode = ProgramMode::kRun;
  PlayReplay(game, replay, nullptr);
  game.mode = ProgramMode::kMainMenu;
  game.level = level;
  game.snapshot = snapshot;
  game.fileName = fileName;
  game.blockClock = blockClock;
  game.random.SetState(randomState);
}

// The keys of the menu, a run and the level list, on a screen of its own.
void ShowMenuKeyChart(Game& game) {
  Screen& s = game.screen;
  Display& d = s.display;
  DrawPanel(d, 130, 60, 510, 420, kRaisedPanel);
  d.FillBox(135, 65, 505, 85, 0);
  DrawPanel(d, 135, 65, 505, 85, kSunkenFrame);
  FontPrint(s, "Keys", -1, 67, kWhiteNoBox);
  const char* const lines[] = {
      "Main menu",
      " Tab, arrows  move    Enter  choose",
      " F2  level list       N  next level",
      " F1  these keys",
      "In a run",
      " arrows  move the marker",
      " 1 2 3  antigravity, barricade, bridge",
      " Space, Delete  take a command back",
      " R again  P pause  F fast  H hint",
      " Q sound  F1 level info  Esc give up",
      "Level list",
      " Up Down PgUp PgDn Home End  move",
      " Enter  play (load in the editor)",
      " W  watch the best run   Esc  back",
      " a click on a row plays it",
      "Anywhere: F12 screenshot, F11 scaling",
  };
  int y = 90;
  for (const char* line : lines) {
    bool heading = line[0] != ' ' && line[0] != 'A';
    FontPrint(s, line, 140, y, heading ? kWhiteNoBox : kBlackOnGrey);
    y += 18;
  }
  PushButton(s, kOkItems, 320, 393, kRowCentred, 1);
}

// F2: the level list, and what was chosen in it: W plays a run and comes
// back to the list, as does a level that fails to load; a level loaded
// goes back to the menu, in player mode after its run.
void LevelListFlow(Game& game, EditorState& editor, MenuState& menu) {
  std::vector<ListRow> rows = ListLevels(game.dataDir, game.progress);
  int at = OpeningRow(rows, game.progress);
  for (;;) {
    game.mode = ProgramMode::kLevelList;
    ListChoice choice = ShowLevelList(game, rows, at);
    game.mode = ProgramMode::kMainMenu;
    if (choice.kind == ListChoice::kBack) return;
    if (choice.kind == ListChoice::kRefresh) {
      rows = ListLevels(game.dataDir, game.progress);
      continue;
    }
    if (choice.kind == ListChoice::kWatch) {
      Replay replay;
      if (BestKnownRun(game, rows[at], replay)) WatchRun(game, replay);
      continue;
    }
    if (!MayErase(game)) continue;
    KeepSnapshot(game.level, game.snapshot);
    if (!LoadNamed(game, editor, choice.name)) continue;
    menu.won = !game.EditorMode() && PlayFromMenu(game);
    return;
  }
}

// N: the next level of the pack after the one in memory (the pack's first
// when the level is of no pack), loaded and in player mode played.
void NextLevelFlow(Game& game, EditorState& editor, MenuState& menu) {
  const BundledLevel* next = NextPackLevel(game.fileName);
  if (!next || !MayErase(game)) return;
  KeepSnapshot(game.level, game.snapshot);
  if (!LoadNamed(game, editor, next->name)) return;
  menu.won = !game.EditorMode() && PlayFromMenu(game);
}

}  // namespace

void ReadProgress(Game& game) {
  ProgressFile progress = ReadProgressFile(game.dataDir);
  game.progress = progress.progress;
  game.progressWritable = progress.writable;
  if (!progress.message.empty()) game.screen.platform.ConsoleLine("morvantile: " + progress.message);
}

void MainMenu(Game& game, EditorState& builder) {
  Screen& s = game.screen;
  ReadProgress(game);
  if (!LevelPacksProblem().empty()) s.platform.ConsoleLine("morvantile: " + LevelPacksProblem());
  MenuState menu;
  for (;;) {
    bool editor = game.EditorMode();
    std::int16_t choice = ShowMenu(game, menu);
    if (choice == 0) {
      s.display.FillBox(190, 280, 450, 312, 1);
      if (IsExtended(menu.key, key::kF1))
        ShowMenuKeyChart(game);
      else if (menu.key == "N")
        NextLevelFlow(game, builder, menu);
      else
        LevelListFlow(game, builder, menu);
      continue;
    }
    game.menuChoice = choice;
    switch (game.menuChoice) {
      case kExit:
        if (!editor || !(game.programFlags & kUnsavedChanges)) return;
        if (Ask(s, "Exit without saving ?", 230, 421)) return;
        break;
      case kPlayOrEdit:
        if (editor) {
          EditWorld(game, builder);
        } else if (game.level.BallStartSet()) {
          menu.won = PlayFromMenu(game);
        }
        break;
      case kSave:
        if (game.level.BallStartSet()) SaveFlow(game, builder);
        break;
      case kLoad:
        if (LoadFlow(game, builder)) menu.won = false;
        break;
    }
    if (!game.level.BallStartSet()) {
      if (!editor && game.menuChoice == kPlayOrEdit) Tell(s, "First you must load a level!", 220, 427);
      if (editor && game.menuChoice == kSave) Tell(s, "Initial coordinates not set!", 220, 427);
    }
  }
}

}  // namespace morv
