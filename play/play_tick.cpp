#include "play/play_tick.h"

#include "base/keys.h"
#include "play/ball_engine.h"
#include "play/level_info.h"
#include "play/status_bar.h"

namespace morv {

namespace {

void MoveMarkerBy(Game& game, int dx, int dy) {
  Board& board = game.board;
  const int nx = board.mx + dx, ny = board.my + dy;
  if (nx < kInteriorLeft || nx > kInteriorRight || ny < kInteriorTop || ny > kInteriorBottom) return;
  // Metal keeps the marker out, but lets it leave when it starts there.
  if (game.level.At(nx, ny) == tile::kMetal && game.level.At(board.mx, board.my) != tile::kMetal) return;
  board.MoveMarker(nx, ny);
}

void PlaceCommandAtMarker(Game& game, const Run& run, int kind) {
  Level& level = game.level;
  Board& board = game.board;
  const int mx = board.mx, my = board.my, h = level.horizontalDirection;
  const char code = static_cast<char>(kind - 1);
  if (level.commandStock[kind] <= 0 || level.At(mx, my) == code) return;
  // During a bounce the ball comes back: the cell behind it is where it is
  // about to go.
  if ((run.runState & kBouncing) && !CellIsClearOfBall(level, run, mx + h, my) && level.CellIsFree(mx - h, my))
    return;
  if (CellIsClearOfBall(level, run, mx, my)) {
    if (char held = level.At(mx, my); IsCommand(held)) ++level.commandStock[held + 1];
    board.PlaceCommand(mx, my, code);
  }
  DrawStatusBar(game.screen, level, kCountsOnly);
}

void RemoveCommandAtMarker(Game& game, const Run& run) {
  Level& level = game.level;
  Board& board = game.board;
  const char held = level.At(board.mx, board.my);
  if (!IsCommand(held) || !CellIsClearOfBall(level, run, board.mx, board.my)) return;
  ++level.commandStock[held + 1];
  VacateCell(board, board.mx, board.my);
  DrawStatusBar(game.screen, level, kCountsOnly);
}

// A left click on a cell of the board sets the walk's goal; the first step
// comes in this tick.
void TakeClicks(Game& game, MarkerWalk& walk) {
  PointerEvent event;
  while (game.screen.platform.PollPointer(event)) {
    int x, y;
    if (event.kind != PointerEvent::kPress || event.secondary || !PixelToCell(event.x, event.y, x, y)) continue;
    walk = {true, x, y, kWalkTicks - 1};
  }
}

// The direction key of the walk's step in this tick, or "" when none is
// due. The walk ends at its goal and where the step would be refused.
std::string WalkKey(Game& game, MarkerWalk& walk) {
  if (!walk.active || ++walk.ticks < kWalkTicks) return "";
  walk.ticks = 0;
  const Board& board = game.board;
  const int dx = (walk.goalX > board.mx) - (walk.goalX < board.mx);
  const int dy = (walk.goalY > board.my) - (walk.goalY < board.my);
  const Level& level = game.level;
  if ((dx == 0 && dy == 0) ||
      (level.At(board.mx + dx, board.my + dy) == tile::kMetal && level.At(board.mx, board.my) != tile::kMetal)) {
    walk.active = false;
    return "";
  }
  for (const DirectionKey& d : kDirectionKeys)
    if (d.dx == dx && d.dy == dy) return key::Extended(d.scanCode);
  return "";
}

}  // namespace

void PlayTick(Game& game, Run& run) {
  if (++game.blockClock == 60) game.blockClock = 0;
  if (game.blockClock % 4 == 0) DropBlocks(game, run);

  // One key per tick: keys typed faster than the ticks are lost, not queued.
  // When no key waits there is nothing to throw away, and polling again
  // would lose a key that arrives just then.
  // A walk to a clicked cell stands in for the arrow keys: it gives one
  // when no key came, and any key ends it.
  Screen& s = game.screen;
  std::string key = s.PollKey();
  if (!key.empty()) run.walk.active = false;
  TakeClicks(game, run.walk);
  if (key.empty()) {
    key = WalkKey(game, run.walk);
    if (key.empty()) return;
  } else {
    while (!s.PollKey().empty()) {
    }
  }

  if (const DirectionKey* d = DirectionOf(key)) return MoveMarkerBy(game, d->dx, d->dy);
  if (key == "1" || key == "2" || key == "3") return PlaceCommandAtMarker(game, run, key[0] - '0');
  if (key == " " || IsExtended(key, key::kDelete)) return RemoveCommandAtMarker(game, run);
  if (IsExtended(key, key::kF1) || key == "/" || key == "?") return ShowLevelInfo(s, game.level);
  if (IsKey(key, key::kEsc)) run.runState |= kRunOver;
}

}  // namespace morv
