#include "editor/area_tools.h"

#include <algorithm>
#include <string>

#include "base/keys.h"
#include "editor/cursor.h"
#include "editor/edit_history.h"
#include "editor/editor.h"
#include "screen/push_button.h"

namespace morv {
namespace {

const std::string kEnd(1, kItemEnd);

// Waits for a key and upper-cases it. Delete stays the extended key, so at
// these prompts it is no tile key.
std::string WaitKey(Game& game) {
  std::string k;
  while (k.empty()) k = UpperKey(game.screen.PollKey());
  return k;
}

// The cell that a press or a drag of the left button puts the corner of
// the selection on, kept right of and below the top-left corner; false when
// no pointer event asks for one.
bool PointerCorner(Game& game, const Selection& area, int& nx, int& ny) {
  bool moved = false;
  PointerEvent event;
  while (game.screen.PollPointer(event)) {
    int x, y;
    if (event.kind == PointerEvent::kRelease || event.secondary || !PixelToCell(event.x, event.y, x, y)) continue;
    nx = std::max(x, area.x1);
    ny = std::max(y, area.y1);
    moved = true;
  }
  return moved;
}

// Grows and shrinks the rectangle from the cursor cell with the arrow keys
// or a drag, every cell of it showing the marker, until Enter (true) or Esc
// (false).
bool SelectArea(Game& game, Selection& area) {
  Board& board = game.board;
  area = {board.mx, board.my, board.mx, board.my};
  std::string k;
  do {
    k = game.screen.PollKey();
    int nx = area.x2, ny = area.y2;
    if (IsExtended(k, key::kUp)) --ny;
    if (IsExtended(k, key::kLeft)) --nx;
    if (IsExtended(k, key::kRight)) ++nx;
    if (IsExtended(k, key::kDown)) ++ny;
    if (k.empty()) PointerCorner(game, area, nx, ny);
    if (nx < area.x1) nx = area.x2;
    nx = std::min(nx, kInteriorRight);
    if (ny < area.y1) ny = area.y2;
    ny = std::min(ny, kInteriorBottom);
    if (nx != area.x2) {
      // The columns that join or leave the rectangle.
      for (int x = std::min(area.x2, nx) + 1; x <= std::max(area.x2, nx); ++x)
        for (int y = area.y1; y <= area.y2; ++y) board.ToggleMarker(x, y);
      area.x2 = nx;
      ShowCoordinates(game, area.x2, area.y2);
    }
    if (ny != area.y2) {
      // The rows that join or leave it.
      for (int y = std::min(area.y2, ny) + 1; y <= std::max(area.y2, ny); ++y)
        for (int x = area.x1; x <= area.x2; ++x) board.ToggleMarker(x, y);
      area.y2 = ny;
      ShowCoordinates(game, area.x2, area.y2);
    }
  } while (!IsKey(k, key::kEsc) && !IsKey(k, key::kEnter));
  // Only the cursor's own marker stays.
  board.ToggleMarker(board.mx, board.my);
  for (int x = area.x1; x <= area.x2; ++x)
    for (int y = area.y1; y <= area.y2; ++y) board.ToggleMarker(x, y);
  return IsKey(k, key::kEnter);
}

// Move places the area once; Copy stamps it at every cell picked until Esc.
// Both copy the area as it was when F7 was pressed.
void MoveOrCopy(Game& game, EditorState& editor, const Selection& area, bool move) {
  Board& board = game.board;
  DrawBuilderBar(game, editor);
  EditorPrompt(game, move ? "Select a position to move to." : "Press <Enter> to copy, press <Esc> when finished.");
  do {
    PickedCell target = PickCell(game, area.x2 - area.x1, area.y2 - area.y1);
    if (target.cancelled) return;
    board.MoveMarker(target.cell.x, target.cell.y);
    StampArea(board, game.snapshot, area, target.cell, move, editor.ballPlaced);
    NextEditStep(game, editor);
    // The start cell has just been repainted with its own tile, a valve
    // included, so the ball image goes on with XOR as on any intact cell:
    // drawn opaque it would hide the valve and leave marks when taken off.
    if (editor.ballPlaced) {
      FollowBallStart(game, editor);
      ToggleBallImage(game, editor);
    }
  } while (!move);
}

// Waits for a tile key; false after Esc, or after any other key, which is
// answered with a message.
bool AskTileKey(Game& game, EditorState& editor, char& tileKey) {
  std::string k = WaitKey(game);
  if (IsKey(k, key::kEsc)) return false;
  if (!IsTileKey(k)) {
    DrawBuilderBar(game, editor);
    EditorMessage(game, "The key pressed wasn't valid.");
    return false;
  }
  tileKey = k[0];
  return true;
}

void FillOrRectangle(Game& game, EditorState& editor, const Selection& area, bool fill) {
  DrawBuilderBar(game, editor);
  EditorPrompt(game, fill ? "Enter command no. 1 to fill with." : "Enter a command key to use.");
  char key1, key2;
  if (!AskTileKey(game, editor, key1)) return;
  if (!fill) {
    DrawAreaRectangle(game.board, area, key1, editor.ballPlaced);
    return;
  }
  EditorPrompt(game, "Enter command no. 2 to fill with.");
  if (!AskTileKey(game, editor, key2)) return;
  DrawBuilderBar(game, editor);
  EditorPrompt(game, "Select fill style:");
  // The buttons are numbered as the styles.
  FillStyle style = key2 == key1 ? kAlternate
                                 : static_cast<FillStyle>(PushButton(game.screen, "Alternate" + kEnd + "Random" + kEnd,
                                                                     250, 10, kRowCentred, 1));
  FillArea(game.board, area, key1, key2, style, editor.ballPlaced);
}

void Flip(Game& game, EditorState& editor, const Selection& area) {
  DrawBuilderBar(game, editor);
  const std::string items = "Left - Right" + kEnd + "Up - Down" + kEnd + "Done" + kEnd;
  for (int choice = 1; (choice = PushButton(game.screen, items, 320, 10, kRowCentred, choice)) != 3;) {
    if (editor.ballPlaced) ToggleBallImage(game, editor);
    FlipArea(game.board, area, choice == 1, editor.ballPlaced);
    NextEditStep(game, editor);
    if (editor.ballPlaced) {
      FollowBallStart(game, editor);
      ToggleBallImage(game, editor);
    }
  }
}

// Puts a tile that was already on the board somewhere else: a command cell
// is given back to its stock first, as PlaceTile takes one for it.
void MoveTile(Board& board, int x, int y, char t) {
  if (IsCommand(t)) ++board.level.commandStock[t + 1];
  board.PlaceTile(x, y, t);
}

char TurnLeftRight(char t) {
  const std::optional<Tile> tile = TileOfCell(t);
  return tile ? CellOf(RowOf(*tile).mirroredLeftRight) : t;
}

char TurnUpDown(char t) {
  const std::optional<Tile> tile = TileOfCell(t);
  return tile ? CellOf(RowOf(*tile).mirroredUpDown) : t;
}

bool IsStart(const Level& level, int x, int y) { return level.ballStart.x == x && level.ballStart.y == y; }

// Paints key's tile on (x, y); painting the ball's start, whatever the tile,
// drops it.
void PaintDroppingStart(Board& board, int x, int y, char key, bool& ballPlaced) {
  board.PlaceTile(x, y, key);
  if (IsStart(board.level, x, y)) ballPlaced = false;
}

}  // namespace

void AreaTools(Game& game, EditorState& editor) {
  KeepSnapshot(game.level, game.snapshot);
  EditorPrompt(game, "Select area.");
  Selection area;
  if (!SelectArea(game, area)) return;
  DrawBuilderBar(game, editor);
  const std::string tools = "Move" + kEnd + "Copy" + kEnd + "Fill" + kEnd + "Rectangle" + kEnd + "Flip" + kEnd;
  switch (PushButton(game.screen, tools, 250, 10, kRowCentred, 1)) {
    case 1: MoveOrCopy(game, editor, area, true); break;
    case 2: MoveOrCopy(game, editor, area, false); break;
    case 3: FillOrRectangle(game, editor, area, true); break;
    case 4: FillOrRectangle(game, editor, area, false); break;
    default: Flip(game, editor, area); break;
  }
}

void FloodFillKey(Game& game, EditorState& editor) {
  Board& board = game.board;
  Level& level = game.level;
  EditorPrompt(game, "Press a command key to fill with.");
  std::string k = WaitKey(game);
  DrawBuilderBar(game, editor);
  // Emptied so that Esc here does not end the editor.
  editor.key.clear();
  if (!IsTileKey(k)) {
    if (!IsKey(k, key::kEsc)) {
      EditorMessage(game, "The key pressed wasn't valid.");
      DrawBuilderBar(game, editor);
    }
    return;
  }
  // "*", which no key stores, holds the start cell so that no fill passes
  // through it; the cell gets its own tile back afterwards (the ball may
  // start on a valve).
  const Cell start = level.ballStart;
  char underStart = tile::kEmpty;
  if (editor.ballPlaced) {
    underStart = level.At(start.x, start.y);
    level.Set(start.x, start.y, '*');
  }
  char old = level.At(board.mx, board.my);
  // A key that stores the tile already there would refill its own cells
  // for ever.
  // A fill counts as a change even when it gives every cell its own tile
  // back (a fill of the start cell alone).
  if (StoredTile(k[0]) != old) {
    FloodFill(board, board.mx, board.my, k[0], old);
    editor.history.CountAsChange();
  }
  if (editor.ballPlaced) {
    board.PlaceTile(start.x, start.y, underStart);
    ToggleBallImage(game, editor);  // on the intact cell, as in MoveOrCopy
  }
  editor.stickKey.clear();
}

char StoredTile(char key) {
  switch (key) {
    case ',': return tile::kValveLeft;
    case '.': return tile::kValveRight;
    default: break;
  }
  const std::optional<Tile> t = TileOfLetter(key);
  return t ? CellOf(*t) : key;
}

void StampArea(Board& board, const Level& snapshot, const Selection& area, Cell target, bool move, bool& ballPlaced) {
  Level& level = board.level;
  const Cell start = level.ballStart;
  const bool carryStart = move && ballPlaced && area.Holds(start);
  const int dx = target.x - area.x1, dy = target.y - area.y1;
  if (move)
    for (int x = area.x1; x <= area.x2; ++x)
      for (int y = area.y1; y <= area.y2; ++y) board.PaintEmpty(x, y);
  for (int x = area.x1; x <= area.x2; ++x)
    for (int y = area.y1; y <= area.y2; ++y) {
      char t = snapshot.At(x, y);
      MoveTile(board, x + dx, y + dy, t);
      if (t != tile::kEmpty && IsStart(level, x + dx, y + dy)) ballPlaced = false;
    }
  // The start cell is drawn afresh for the ball image to go on. It keeps its
  // tile: a valve the ball starts on stays (a moved-out start cell is empty
  // by now).
  if (ballPlaced) board.PlaceTile(start.x, start.y, level.At(start.x, start.y));
  if (carryStart) {
    level.ballStart = {static_cast<std::int16_t>(start.x + dx), static_cast<std::int16_t>(start.y + dy)};
    ballPlaced = true;
  }
}

void FillArea(Board& board, const Selection& area, char key1, char key2, FillStyle style, bool& ballPlaced) {
  for (int x = area.x1; x <= area.x2; ++x)
    for (int y = area.y1; y <= area.y2; ++y) {
      bool second = style == kAlternate ? ((x - area.x1) + (y - area.y1)) % 2 == 1 : board.random.Next() < 0.5;
      PaintDroppingStart(board, x, y, second ? key2 : key1, ballPlaced);
    }
}

void DrawAreaRectangle(Board& board, const Selection& area, char key, bool& ballPlaced) {
  for (int x = area.x1; x <= area.x2; ++x) {
    PaintDroppingStart(board, x, area.y1, key, ballPlaced);
    PaintDroppingStart(board, x, area.y2, key, ballPlaced);
  }
  for (int y = area.y1 + 1; y <= area.y2 - 1; ++y) {
    PaintDroppingStart(board, area.x1, y, key, ballPlaced);
    PaintDroppingStart(board, area.x2, y, key, ballPlaced);
  }
}

void FlipArea(Board& board, const Selection& area, bool leftRight, bool ballPlaced) {
  Level& level = board.level;
  const bool startInside = ballPlaced && area.Holds(level.ballStart);
  // Left - Right goes through the columns up to the middle one, each from
  // the top; Up - Down through every column, each down to the middle row.
  const int lastX = leftRight ? area.x1 + (area.x2 - area.x1) / 2 : area.x2;
  const int lastY = leftRight ? area.y2 : area.y1 + (area.y2 - area.y1) / 2;
  char (*turn)(char) = leftRight ? TurnLeftRight : TurnUpDown;
  for (int x = area.x1; x <= lastX; ++x)
    for (int y = area.y1; y <= lastY; ++y) {
      // (ox, oy): the cell that (x, y) is exchanged with.
      const int ox = leftRight ? area.x1 + area.x2 - x : x;
      const int oy = leftRight ? y : area.y1 + area.y2 - y;
      char a = turn(level.At(ox, oy));
      char b = turn(level.At(x, y));
      MoveTile(board, ox, oy, b);
      MoveTile(board, x, y, a);
    }
  if (!startInside) return;
  if (leftRight)
    level.ballStart.x = static_cast<std::int16_t>(area.x1 + area.x2 - level.ballStart.x);
  else
    level.ballStart.y = static_cast<std::int16_t>(area.y1 + area.y2 - level.ballStart.y);
}

void FloodFill(Board& board, int x, int y, char key, char old) {
  const Level& level = board.level;
  while (x > kInteriorLeft && level.At(x - 1, y) == old) --x;
  while (x <= kInteriorRight && level.At(x, y) == old) {
    board.PlaceTile(x, y, key);
    // A neighbouring row is entered at the right end of each of its runs of
    // old cells that touches this run, or where this run ends.
    for (int ny : {y - 1, y + 1}) {
      if (ny < kInteriorTop || ny > kInteriorBottom || level.At(x, ny) != old) continue;
      if (x + 1 > kInteriorRight || level.At(x + 1, ny) != old || level.At(x + 1, y) != old)
        FloodFill(board, x, ny, key, old);
    }
    ++x;
  }
}

}  // namespace morv
