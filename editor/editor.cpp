#include "editor/editor.h"

#include "base/keys.h"
#include "editor/area_tools.h"
#include "editor/cursor.h"
#include "editor/dialogs.h"
#include "editor/edit_history.h"
#include "editor/level_in_memory.h"
#include "editor/report_window.h"
#include "play/replay_run.h"
#include "screen/dialog.h"
#include "screen/font_print.h"
#include "screen/panel.h"
#include "screen/push_button.h"

namespace morv {

namespace {

const std::string kEsc(1, key::kEsc);

std::string F(int n) { return key::Extended(key::kF1 + n - 1); }

// The area tools count as a change even when cancelled, as far as the
// unsavedChanges flag is concerned. The step counts before the tool runs:
// Copy and Flip change the level and then wait for more keys, and a window
// closed meanwhile ends the step for the rescue file (EndOpenEditSteps).
void AreaToolsCommand(Game& game, EditorState& editor) {
  editor.history.CountAsChange();
  AreaTools(game, editor);
  DrawBuilderBar(game, editor);
}

// The commands of the key table. Esc, the cursor keys, Delete, the tile
// keys, "K" and "*" are steps of every pass of the loop (EditWorld), since
// one key press may move the cursor and then place the STICK key.
struct Command {
  std::string key;
  void (*run)(Game&, EditorState&);
};

const Command kCommands[] = {
    {"/", ShowKeyChart},                             // key chart
    {"?", ShowKeyChart},                             //
    {F(1), ShowKeyChart},                            //
    {F(2), TestLevel},                               // test the level with a run of the ball
    {F(3), NewLevel},                                // start a new level
    {F(4), EditDirections},                          // direction or gravity
    {F(5), EditCommandCount},                        // number of commands
    {F(6), EditTitle},                               // level title
    {F(7), AreaToolsCommand},                        // area tools
    {F(8), EditPenalty},                             // penalties
    {F(9), FloodFillKey},                            // flood fill
    {F(10), EditInitialSquare},                      // the initial square
    {std::string(1, key::kCtrlZ), UndoStep},         // undo
    {std::string(1, key::kCtrlY), RedoStep},         // redo
    {std::string(1, key::kCtrlP), ShowLevelReport},  // the designer's report
};

void RunCommand(Game& game, EditorState& editor) {
  for (const Command& command : kCommands)
    if (command.key == editor.key) command.run(game, editor);
}

}  // namespace

std::string EditorKey(const std::string& polled) {
  if (IsExtended(polled, key::kDelete)) return " ";
  return UpperKey(polled);
}

bool IsTileKey(const std::string& key) {
  // A tile's letter, or "," and "." for the valves.
  return key.size() == 1 && (TileOfLetter(key[0]) || key[0] == ',' || key[0] == '.');
}

void DrawBuilderBar(Game& game, EditorState& editor) {
  Screen& s = game.screen;
  editor.readoutShown = false;
  DrawPanel(s.display, 0, 0, 639, 31, kRaisedPanel);
  FontPrint(s, "World Builder", 526, 8, kBlackOnGrey);
  DrawPanel(s.display, 523, 8, 633, 23, kSunkenFrame);
}

void EditorPrompt(Game& game, const std::string& text) { FontPrint(game.screen, text, 20, 10, kBlackOnGrey); }

void EditorMessage(Game& game, const std::string& text, int buttonX) {
  EditorPrompt(game, text);
  PushButton(game.screen, kOkItems, buttonX, 10, kColumnLeft, 1);
}

void EditWorld(Game& game, EditorState& editor) {
  Level& level = game.level;
  game.board.DrawBoard();
  game.board.MoveMarker(kCursorHome.x, kCursorHome.y);
  editor.ballPlaced = level.ballStart.x > 0 && level.ballStart.y > 0;
  if (editor.ballPlaced) {
    FollowBallStart(game, editor);
    ToggleBallImage(game, editor);
  }
  DrawBuilderBar(game, editor);
  editor.stickKey.clear();
  editor.key.clear();
  editor.dragging = false;
  const ProgramMode caller = game.mode;
  game.mode = ProgramMode::kWorldBuilder;

  while (editor.key != kEsc) {
    if (!editor.readoutShown) {
      ShowCoordinates(game, game.board.mx, game.board.my);
      editor.readoutShown = true;
    }
    editor.key.clear();
    while (editor.key.empty()) {
      editor.key = EditorKey(game.screen.PollKey());
      if (editor.key.empty()) FollowPointer(game, editor);
    }
    // A key ends a drag still under way, and its step of the history.
    if (editor.dragging) {
      editor.dragging = false;
      EndEditStep(game, editor);
    }
    // Whatever this key changes in the level is one step of the history.
    BeginEditStep(game, editor);
    MoveCursor(game, editor);
    if (editor.StickOn() && editor.key == kEsc) {
      editor.stickKey.clear();
      editor.key.clear();
    }
    if (editor.key == "K") {
      Stick(game, editor);
      DrawBuilderBar(game, editor);
    }
    if (IsTileKey(editor.key)) PlaceKey(game, editor);
    if (editor.key == "*") SetBallStart(game, editor);
    RunCommand(game, editor);
    EndEditStep(game, editor);
  }

  game.mode = caller;
  if (!editor.ballPlaced) level.ballStart = {0, 0};
}

void TestLevel(Game& game, EditorState& editor) {
  if (!editor.ballPlaced) {
    FontPrint(game.screen, "Press * and set the initial position.", 20, 5, kBlackOnGrey);
    PushButton(game.screen, kOkItems, 320, 5, kColumnLeft, 1);
    DrawBuilderBar(game, editor);
    return;
  }
  KeepSnapshot(game.level, game.snapshot);
  // While the ball runs, the designer's level is the snapshot (a closed
  // window keeps that one, not the run's).
  game.mode = ProgramMode::kTestRun;
  Replay replay;
  PlayRecorded(game, replay);
  game.mode = ProgramMode::kWorldBuilder;
  RestoreSnapshot(game.level, game.snapshot);
  game.board.DrawBoard();
  game.board.MoveMarker(kCursorHome.x, kCursorHome.y);
  ToggleBallImage(game, editor);
  DrawBuilderBar(game, editor);
  editor.stickKey.clear();
}

void NewLevel(Game& game, EditorState& editor) {
  Screen& s = game.screen;
  Level& level = game.level;
  std::string question = (game.programFlags & kUnsavedChanges) ? "NOT SAVED! " : "";
  question += "Do you want to create new level ?";
  FontPrint(s, question, 20, 5, kWhiteOnGrey);
  if (PushButton(s, kYesNoItems, 8 * static_cast<int>(question.size()) + 60, 5, kRowCentred, 2) == 1) {
    const std::string oldName = game.fileName;
    game.fileName.clear();
    editor.stickKey.clear();
    for (int y = kInteriorTop; y <= kInteriorBottom; ++y)
      for (int x = kInteriorLeft; x <= kInteriorRight; ++x) game.board.PaintEmpty(x, y);
    editor.ballPlaced = false;
    // The start-up defaults; the ball start's coordinates go with them,
    // as they would at the editor's exit with no start placed.
    level.SetDefaultSettings();
    // The new level counts as unmodified, as at start-up (the end of this
    // step clears unsavedChanges); undoing it brings back the old level and
    // its file name, unmodified unless it held unsaved work.
    editor.history.NewLevel(oldName, DesignersLevel(game, editor));
  }
  DrawBuilderBar(game, editor);
}

}  // namespace morv
