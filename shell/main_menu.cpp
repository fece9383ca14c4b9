#include "shell/main_menu.h"

#include <algorithm>
#include <optional>

#include "base/files.h"
#include "base/version.h"
#include "editor/edit_history.h"
#include "editor/editor.h"
#include "play/replay_run.h"
#include "play/score_run.h"
#include "screen/dialog.h"
#include "screen/font_print.h"
#include "screen/panel.h"
#include "screen/push_button.h"
#include "screen/text_entry.h"
#include "world/data_dir.h"
#include "world/world_file.h"

namespace morv {

namespace {

const std::string kEnd(1, kItemEnd);

constexpr const char* kBanner = "MORVANTILE  -  Puzzle Builder and Runner  -  Version " MORVANTILE_VERSION;
// The contact lines must fit between x 190 and 450 (32 characters), where
// the dialogs later clear them away.
constexpr const char* kContactLine1 = "Build your own with /EDITOR";
constexpr const char* kContactLine2 = "Share worlds as .MVT files";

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

// Paints the whole menu screen and lets the user choose; returns the choice
// in editor numbering.
std::int16_t ShowMenu(Game& game) {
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
  FontPrint(s, kContactLine1, -1, 280, kXorNoBox);
  FontPrint(s, kContactLine2, -1, 296, kXorNoBox);

  std::string items = editor ? "CREATE/EDIT WORLD" + kEnd + "SAVE WORLD" + kEnd : "PLAY GAME" + kEnd;
  items += "LOAD WORLD" + kEnd + "EXIT" + kEnd;
  int focus = game.menuChoice;
  if (!editor && focus > 1) --focus;
  int choice = PushButton(s, items, 320, editor ? 107 : 109, kColumnCentred, focus);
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

void LoadFlow(Game& game, EditorState& editor) {
  Screen& s = game.screen;
  if ((game.programFlags & kUnsavedChanges) && !Ask(s, "Erase the level in memory ?", 210, 469)) return;
  FontPrint(s, "Enter filename to load:", 200, 230, kWhiteNoBox);
  KeepSnapshot(game.level, game.snapshot);
  std::string name = TextEntry(s, 385, 230, 8, game.fileName.empty() ? "LEVEL1" : game.fileName, kFileNameFilter);
  auto path = PathOf(game, name);
  LoadResult result = path ? LoadWorld(game.level, game.programFlags, *path) : kNoSuchFile;
  if (result != kLoaded) {
    std::string message = LoadWorldMessage(result);
    Tell(s, message, 250, 203 + 8 * static_cast<int>(message.size()));
    RestoreSnapshot(game.level, game.snapshot);
    return;
  }
  game.programFlags &= ~kUnsavedChanges;
  game.fileName = name;
  game.levelFromLink = false;
  ForgetEditHistory(game, editor);
}

}  // namespace

void MainMenu(Game& game, EditorState& builder) {
  Screen& s = game.screen;
  for (;;) {
    bool editor = game.EditorMode();
    game.menuChoice = ShowMenu(game);
    switch (game.menuChoice) {
      case kExit:
        if (!editor || !(game.programFlags & kUnsavedChanges)) return;
        if (Ask(s, "Exit without saving ?", 230, 421)) return;
        break;
      case kPlayOrEdit:
        // After a run ScoreRun puts the level back as it was loaded, so the
        // next run starts afresh.
        if (editor) {
          EditWorld(game, builder);
        } else if (game.level.BallStartSet()) {
          KeepSnapshot(game.level, game.snapshot);
          game.mode = ProgramMode::kRun;
          Replay replay;
          std::int16_t result = PlayRecorded(game, replay);
          game.mode = ProgramMode::kMainMenu;
          ScoreRun(game, result, &replay);
        }
        break;
      case kSave:
        if (game.level.BallStartSet()) SaveFlow(game, builder);
        break;
      case kLoad: LoadFlow(game, builder); break;
    }
    if (!game.level.BallStartSet()) {
      if (!editor && game.menuChoice == kPlayOrEdit) Tell(s, "First you must load a level!", 220, 427);
      if (editor && game.menuChoice == kSave) Tell(s, "Initial coordinates not set!", 220, 427);
    }
  }
}

}  // namespace morv
