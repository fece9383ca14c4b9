#include "editor/area_tools.h"

namespace morv {
namespace {

// Puts a tile that was already on the board somewhere else: a command cell
// is given back to its stock first, as PlaceTile takes one for it.
void MoveTile(Board& board, int x, int y, char t) {
  if (IsCommand(t)) ++board.level.commandStock[t + 1];
  board.PlaceTile(x, y, t);
}

char TurnLeftRight(char t) {
  if (t == tile::kValveLeft) return tile::kValveRight;
  if (t == tile::kValveRight) return tile::kValveLeft;
  return t;
}

char TurnUpDown(char t) {
  switch (t) {
    case tile::kThornsUp: return tile::kThornsDown;
    case tile::kThornsDown: return tile::kThornsUp;
    case tile::kExitTop: return tile::kExitBottom;
    case tile::kExitBottom: return tile::kExitTop;
    default: return t;
  }
}

// Paints key's tile on (x, y); painting the ball's start, whatever the tile,
// drops it.
void PaintDroppingStart(Board& board, int x, int y, char key, bool& ballPlaced) {
  board.PlaceTile(x, y, key);
  if (board.level.ballStart == Cell{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)})
    ballPlaced = false;
}

}  // namespace

char StoredTile(char key) {
  switch (key) {
    case '1':
    case '2':
    case '3': return static_cast<char>(key - '1');
    case ',': return tile::kValveLeft;
    case '.': return tile::kValveRight;
    default: return key;
  }
}

void StampArea(Board& board, const Level& snapshot, const Selection& area, Cell target, bool move,
               bool& ballPlaced) {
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
      if (t != tile::kEmpty && start == Cell{static_cast<std::int16_t>(x + dx), static_cast<std::int16_t>(y + dy)})
        ballPlaced = false;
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

void FillArea(Board& board, const Selection& area, char key1, char key2, int style, bool& ballPlaced) {
  for (int x = area.x1; x <= area.x2; ++x)
    for (int y = area.y1; y <= area.y2; ++y) {
      bool second = style == kAlternate ? ((x - area.x1) + (y - area.y1)) % 2 == 1
                                        : board.random.Next() < 0.5;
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

void FlipLeftRight(Board& board, const Selection& area, bool ballPlaced) {
  Level& level = board.level;
  const bool startInside = ballPlaced && area.Holds(level.ballStart);
  const int half = area.x1 + (area.x2 - area.x1) / 2;
  for (int x = area.x1; x <= half; ++x)
    for (int y = area.y1; y <= area.y2; ++y) {
      const int mirror = area.x1 + area.x2 - x;
      char a = TurnLeftRight(level.At(mirror, y));
      char b = TurnLeftRight(level.At(x, y));
      MoveTile(board, mirror, y, b);
      MoveTile(board, x, y, a);
    }
  if (startInside) level.ballStart.x = static_cast<std::int16_t>(area.x1 + area.x2 - level.ballStart.x);
}

void FlipUpDown(Board& board, const Selection& area, bool ballPlaced) {
  Level& level = board.level;
  const bool startInside = ballPlaced && area.Holds(level.ballStart);
  const int half = area.y1 + (area.y2 - area.y1) / 2;
  for (int x = area.x1; x <= area.x2; ++x)
    for (int y = area.y1; y <= half; ++y) {
      const int mirror = area.y1 + area.y2 - y;
      char a = TurnUpDown(level.At(x, mirror));
      char b = TurnUpDown(level.At(x, y));
      MoveTile(board, x, mirror, b);
      MoveTile(board, x, y, a);
    }
  if (startInside) level.ballStart.y = static_cast<std::int16_t>(area.y1 + area.y2 - level.ballStart.y);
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
