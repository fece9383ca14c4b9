// The key chart and the settings dialogs of the World Builder. Each dialog
// works on the message line of the title bar, ends with the bar drawn again
// (which clears the line); a value that really changed is a change of the
// edit step, which sets unsavedChanges when it ends.
#include "editor/dialogs.h"

#include <string>
#include <vector>

#include "editor/cursor.h"
#include "editor/editor.h"
#include "screen/dialog.h"
#include "screen/font_print.h"
#include "screen/panel.h"
#include "screen/push_button.h"
#include "screen/text_entry.h"

namespace morv {

namespace {

std::string Items(const std::vector<std::string>& labels) {
  std::string items;
  for (const std::string& label : labels) items += label + kItemEnd;
  return items;
}

// A row of buttons on the message line, centred on x.
int Choose(Game& game, const std::vector<std::string>& labels, int x, int selection = 1) {
  return PushButton(game.screen, Items(labels), x, 10, kRowCentred, selection);
}

// The number field on the message line at x, for a setting of at most max.
void EditNumber(Game& game, int x, std::int16_t& value, int max) {
  int number = NumberField(game.screen, x, 10, value, max);
  value = static_cast<std::int16_t>(number);
}

// A direction from a two-button row whose focus starts on the current one:
// the first button stores -1, the second +1.
void EditDirection(Game& game, const std::string& minus, const std::string& plus, std::int16_t& direction) {
  std::int16_t chosen = Choose(game, {minus, plus}, 320, direction == -1 ? 1 : 2) == 1 ? -1 : 1;
  direction = chosen;
}

const char* const kCommandNames[] = {"Anti Gravity", "Barricade", "Bridge"};

}  // namespace

void ShowKeyChart(Game& game, EditorState& editor) {
  Screen& s = game.screen;
  Display& d = s.display;
  DrawPanel(d, 170, 130, 470, 364, kRaisedPanel);
  d.FillBox(175, 135, 465, 155, 0);
  DrawPanel(d, 175, 135, 465, 155, kSunkenFrame);
  FontPrint(s, "Level Editor Key Chart", -1, 137, kWhiteNoBox);
  DrawPanel(d, 174, 158, 466, 240, kSunkenFrame);
  const char* const commands[] = {
      " F1 = Key Chart   F2 = Test Level", " F3 = New Level   F4 = Dir./Gravity", " F5 = # Commands  F6 = Title",
      " F7 = Area        F8 = Penalties",  " F9 = Fill       F10 = Starting Pt.",
  };
  for (int i = 0; i < 5; ++i) FontPrint(s, commands[i], 175, 160 + 16 * i, kBlackOnGrey);
  DrawPanel(d, 174, 242, 466, 338, kSunkenFrame);
  const char* const tiles[] = {
      "  * = Ball",
      "  B = Block      R,I = Bridges",
      "E,F = Exits      T,U = Thorns",
      "V,W = Walls        M = Metal",
      "  S = Soil       <,> = Valves",
      "  K = STICK      Esc = Cancel STICK",
  };
  for (int i = 0; i < 6; ++i) FontPrint(s, tiles[i], 175, 242 + 16 * i, kBlackOnGrey);
  PushButton(s, kOkItems, 320, 343, kRowCentred, 1);

  // Put back what the chart covered: the board, the cursor and the ball.
  Board& board = game.board;
  int cursorX = board.mx, cursorY = board.my;
  board.DrawBoard();
  board.MoveMarker(cursorX, cursorY);
  if (editor.ballPlaced) ToggleBallImage(game, editor);
  DrawBuilderBar(game, editor);
  editor.stickKey.clear();
}

void EditDirections(Game& game, EditorState& editor) {
  Level& level = game.level;
  int which = Choose(game, {"Direction", "Gravity"}, 320);
  DrawBuilderBar(game, editor);
  if (which == 1) {
    int axis = Choose(game, {"Horizontal", "Vertical"}, 320);
    DrawBuilderBar(game, editor);
    if (axis == 1)
      EditDirection(game, "Left", "Right", level.horizontalDirection);
    else
      EditDirection(game, "Up", "Down", level.verticalDirection);
  } else {
    EditorPrompt(game, "Enter gravity ( < 28 ):");
    EditNumber(game, 205, level.fallLimit, kMaxFallLimit);
  }
  DrawBuilderBar(game, editor);
}

void EditCommandCount(Game& game, EditorState& editor) {
  int kind = Choose(game, {"Antigravity", "Barricade", "Bridge"}, 320);
  DrawBuilderBar(game, editor);
  std::string prompt = std::string("Enter new number of ") + kCommandNames[kind - 1] + " commands ( < 256 ):";
  EditorPrompt(game, prompt);
  EditNumber(game, 8 * static_cast<int>(prompt.size()) + 25, game.level.commandStock[kind], kMaxCommandStock);
  DrawBuilderBar(game, editor);
}

void EditTitle(Game& game, EditorState& editor) {
  Level& level = game.level;
  DrawBuilderBar(game, editor);
  EditorPrompt(game, "Enter Level Title:");
  level.title = TextEntry(game.screen, 164, 10, kMaxTitle, level.title, kTitleFilter);
  DrawBuilderBar(game, editor);
}

void EditPenalty(Game& game, EditorState& editor) {
  Level& level = game.level;
  int which = Choose(game, {"Antigravity", "Barricade", "Bridge", "Time"}, 270);
  DrawBuilderBar(game, editor);
  std::string prompt = std::string(which == 4 ? "Time" : kCommandNames[which - 1]) + " penalty =";
  EditorPrompt(game, prompt);
  std::int16_t& value = which == 4 ? level.timeCost : level.commandCost[which];
  EditNumber(game, 8 * static_cast<int>(prompt.size()) + 25, value, kMaxCost);
  DrawBuilderBar(game, editor);
}

void EditInitialSquare(Game& game, EditorState& editor) {
  Board& board = game.board;
  Level& level = game.level;
  EditorPrompt(game, "Select the square to start with.");
  int cursorX = board.mx, cursorY = board.my;
  board.MoveMarker(level.initialSquare.x, level.initialSquare.y);
  PickedCell picked = PickCell(game, 0, 0);
  if (picked.cancelled) {
    board.MoveMarker(cursorX, cursorY);
  } else {
    board.MoveMarker(picked.cell.x, picked.cell.y);
    level.initialSquare = picked.cell;
    EditorMessage(game, "The initial square has been changed.", 310);
  }
  DrawBuilderBar(game, editor);
}

}  // namespace morv
