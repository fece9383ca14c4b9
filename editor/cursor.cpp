// The cursor, placement, STICK and the ball's start: the steps of the World
// Builder's loop that act on the cursor cell, and PickCell.
#include "editor/cursor.h"

#include <cstdlib>

#include "base/keys.h"
#include "editor/edit_history.h"
#include "editor/editor.h"
#include "screen/font_print.h"

namespace morv {

namespace {

// The last two characters of a number written with a leading space.
std::string TwoColumns(int n) {
  std::string text = " " + std::to_string(n);
  return text.substr(text.size() - 2);
}

Cell MakeCell(int x, int y) { return {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)}; }

}  // namespace

void ShowCoordinates(Game& game, int x, int y) {
  FontPrint(game.screen, TwoColumns(x - 1) + "," + TwoColumns(y - 1), 480, 8, kWhiteOnGrey);
}

void FollowBallStart(Game& game, EditorState& editor) {
  auto [px, py] = CellToPixel(game.level.ballStart.x, game.level.ballStart.y);
  editor.ballImageX = px + 4;
  editor.ballImageY = py + 4;
}

void ToggleBallImage(Game& game, EditorState& editor) {
  game.screen.display.Place(game.screen.ballImage, editor.ballImageX, editor.ballImageY, RasterOp::kXor);
}

void MoveCursor(Game& game, EditorState& editor) {
  Board& board = game.board;
  const DirectionKey* step = DirectionOf(editor.key);
  if (!step) return;
  int nx = board.mx + step->dx, ny = board.my + step->dy;
  // A diagonal step that would leave the interior on one axis is refused
  // whole.
  if (nx < kInteriorLeft || nx > kInteriorRight || ny < kInteriorTop || ny > kInteriorBottom) return;
  board.MoveMarker(nx, ny);
  if (editor.StickOn()) editor.key = editor.stickKey;
  editor.readoutShown = false;
}

namespace {

// Moves the cursor to cell (x, y) as the arrow keys would, the read-out
// included, and with place set puts the STICK key there.
void PointerStep(Game& game, EditorState& editor, int x, int y, bool place) {
  game.board.MoveMarker(x, y);
  ShowCoordinates(game, x, y);
  editor.readoutShown = true;
  if (!place) return;
  editor.key = editor.stickKey;
  PlaceKey(game, editor);
  editor.key.clear();
}

// Walks the cursor cell by cell along the straight line to (x, y), so a
// fast drag still places on every cell it crossed.
void DragTo(Game& game, EditorState& editor, int x, int y) {
  Board& board = game.board;
  int cx = board.mx, cy = board.my;
  const int dx = std::abs(x - cx), dy = -std::abs(y - cy);
  const int sx = x > cx ? 1 : -1, sy = y > cy ? 1 : -1;
  int error = dx + dy;
  while (cx != x || cy != y) {
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      cx += sx;
    }
    if (twice <= dx) {
      error += dx;
      cy += sy;
    }
    PointerStep(game, editor, cx, cy, editor.StickOn());
  }
}

}  // namespace

void FollowPointer(Game& game, EditorState& editor) {
  PointerEvent event;
  while (game.screen.PollPointer(event)) {
    int x, y;
    // A press of the left button and its release, with the drag between
    // them, are one step of the history.
    if (event.kind == PointerEvent::kRelease) {
      if (!event.secondary && editor.dragging) {
        editor.dragging = false;
        EndEditStep(game, editor);
      }
    } else if (!PixelToCell(event.x, event.y, x, y)) {
      continue;  // over the title bar
    } else if (event.kind == PointerEvent::kPress) {
      // The right button only moves the cursor.
      if (!event.secondary && !editor.dragging) {
        editor.dragging = true;
        BeginEditStep(game, editor);
      }
      PointerStep(game, editor, x, y, !event.secondary && editor.StickOn());
    } else if (editor.dragging) {
      DragTo(game, editor, x, y);
    }
  }
}

void Stick(Game& game, EditorState& editor) {
  if (editor.StickOn()) {
    editor.stickKey.clear();
    editor.key.clear();
    EditorMessage(game, "Sticked key has been cleared.");
    return;
  }
  EditorPrompt(game, "Press a command key to stick to.");
  std::string k;
  while (k.empty()) k = EditorKey(game.screen.PollKey());
  if (IsTileKey(k)) {
    // Placed at once on the cursor cell by the loop's next step.
    editor.stickKey = k;
    editor.key = k;
  } else if (!IsKey(k, key::kEsc)) {
    DrawBuilderBar(game, editor);
    EditorMessage(game, "The key pressed wasn't valid.");
  }
}

void PlaceKey(Game& game, EditorState& editor) {
  Board& board = game.board;
  // A tile placed is a change even over the same tile.
  editor.history.CountAsChange();
  // A tile on the start cell drops the start; the painter covers ballImage.
  if (game.level.ballStart == MakeCell(board.mx, board.my)) editor.ballPlaced = false;
  board.PlaceTile(board.mx, board.my, editor.key[0]);
  if (editor.StickOn() && editor.key != editor.stickKey) editor.stickKey = editor.key;
}

void SetBallStart(Game& game, EditorState& editor) {
  Board& board = game.board;
  Level& level = game.level;
  const Cell cell = MakeCell(board.mx, board.my);
  // The ball may start on a valve; anything else but an empty cell goes.
  const bool erases = std::string(kStartTiles).find(level.At(board.mx, board.my)) == std::string::npos;
  if (editor.ballPlaced) ToggleBallImage(game, editor);
  if (erases) board.PlaceTile(board.mx, board.my, tile::kEmpty);
  level.ballStart = cell;
  FollowBallStart(game, editor);
  ToggleBallImage(game, editor);
  editor.ballPlaced = true;
}

PickedCell PickCell(Game& game, int w, int h) {
  Board& board = game.board;
  int x = board.mx, y = board.my;
  ShowCoordinates(game, x, y);
  std::string k;
  do {
    k = game.screen.PollKey();
    int nx = x, ny = y;
    if (IsExtended(k, key::kUp)) --ny;
    if (IsExtended(k, key::kLeft)) --nx;
    if (IsExtended(k, key::kRight)) ++nx;
    if (IsExtended(k, key::kDown)) ++ny;
    if (nx < kInteriorLeft) nx = kInteriorLeft;
    if (nx > kInteriorRight - w) nx = kInteriorRight - w;
    if (ny < kInteriorTop) ny = kInteriorTop;
    if (ny > kInteriorBottom - h) ny = kInteriorBottom - h;
    if (nx != x || ny != y) {
      ShowCoordinates(game, nx, ny);
      board.ToggleMarker(x, y);
      board.ToggleMarker(nx, ny);
      x = nx;
      y = ny;
    }
  } while (!IsKey(k, key::kEsc) && !IsKey(k, key::kEnter));
  // The moving marker began as the cursor's own: this leaves the cursor's.
  board.ToggleMarker(x, y);
  board.ToggleMarker(board.mx, board.my);
  PickedCell picked;
  picked.cancelled = IsKey(k, key::kEsc);
  picked.cell = picked.cancelled ? MakeCell(board.mx, board.my) : MakeCell(x, y);
  return picked;
}

}  // namespace morv
