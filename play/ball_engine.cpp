// The ball engine in the game: a run's start, its ticks (the rules of
// ball_rules.h, each frame drawn as the rules report it, then the controls),
// the three endings drawn, and the closing message.
#include "play/ball_engine.h"

#include <numbers>

#include "play/play_tick.h"
#include "play/status_bar.h"
#include "screen/dialog.h"
#include "screen/font_print.h"

namespace morv {

bool CellIsClearOfBall(const Level& level, const Run& run, int x, int y) {
  BallState s;
  s.x = level.ballStart.x;
  s.y = level.ballStart.y;
  s.h = level.horizontalDirection;
  s.g = level.verticalDirection;
  s.run = run;
  return CellIsClearOfBall(s, x, y);
}

void BoardRunView::CellChanged(const BallState& s, int x, int y) {
  const char c = s.At(x, y);
  switch (c) {
    case tile::kEmpty: board_.PaintEmpty(x, y); break;
    case tile::kBlock: board_.PaintBlock(x, y); break;
    case tile::kBridgeDown: board_.PaintBridge(x, y, +1); break;
    case tile::kBridgeUp: board_.PaintBridge(x, y, -1); break;
    default:
      if (IsCommand(c)) {
        // The rules have taken the command from their own stock already.
        board_.level.Set(x, y, tile::kEmpty);
        board_.PlaceCommand(x, y, c);
      }
      break;
  }
  // The painters keep lists and counts of their own; the run's are these.
  board_.level.commandStock = s.stock;
  board_.fallingBlocks = s.fallingBlocks;
}

void BoardRunView::MarkerMoved(const BallState& s) { board_.MoveMarker(s.mx, s.my); }

void BoardRunView::CountsChanged(const BallState& s) {
  board_.level.commandStock = s.stock;
  if (screen_) DrawStatusBar(*screen_, board_.level, kCountsOnly);
}

BallState StateOfGame(const Game& game, const Run& run) {
  BallState s = StartState(game.level, game.blockClock);
  s.run = run;
  s.mx = static_cast<std::int16_t>(game.board.mx);
  s.my = static_cast<std::int16_t>(game.board.my);
  s.fallingBlocks = game.board.fallingBlocks;
  return s;
}

void StoreInGame(const BallState& s, Game& game) {
  StoreInLevel(s, game.level);
  game.board.fallingBlocks = s.fallingBlocks;
  game.blockClock = s.blockClock;
}

void VacateCell(Board& board, int x, int y) {
  BallState s = StartState(board.level, 0);
  s.fallingBlocks = board.fallingBlocks;
  BoardRunView view(board, nullptr);
  VacateCell(s, &view, x, y);
  board.fallingBlocks = s.fallingBlocks;
}

void DropBlocks(Game& game, const Run& run) {
  BallState s = StateOfGame(game, run);
  BoardRunView view(game.board, &game.screen);
  DropBlocks(s, &view);
  StoreInGame(s, game);
}

namespace {

class BallRun : public BoardRunView {
 public:
  explicit BallRun(Game& game) : BoardRunView(game.board, &game.screen), game_(game), display_(game.screen.display) {}

  std::int16_t Play() {
    game_.board.fallingBlocks.clear();
    game_.board.DrawBoard();
    game_.board.MoveMarker(game_.level.initialSquare.x, game_.level.initialSquare.y);
    DrawStatusBar(game_.screen, game_.level, kFullBar);
    state_ = StartState(game_.level, game_.blockClock);

    TickPoint point;
    while (AdvanceToTick(state_, this, point)) {
      StoreInGame(state_, game_);
      if (point.frame) {
        PlaceBall(point.px, point.py);
        game_.screen.Delay(kStepDelay);
        if (point.erase) PlaceBall(point.px, point.py);
      }
      state_.run.walk.frame = point.frame;
      PlayTick(game_, state_, *this);
    }
    StoreInGame(state_, game_);

    Screen& s = game_.screen;
    if (state_.run.runState & kRunOver) {
      FontPrint(s, "You are dead.", 268, 15, kBlackOnGrey);
      PushButton(s, kOkItems, 375, 13, kColumnLeft, 1);
      return -1;
    }
    FontPrint(s, "You have done it!", 252, 15, kBlackOnGrey);
    PushButton(s, kOkItems, 391, 13, kColumnLeft, 1);
    return state_.run.timeUnits;
  }

  // The time units counted, also by a failed run.
  std::int16_t TimeUnits() const { return state_.run.timeUnits; }

 private:
  void PlaceBall(int x, int y) { display_.Place(game_.screen.ballImage, x, y, RasterOp::kXor); }

  // The closing shape, in black when the marker shows the ball's cell
  // inverted, in white otherwise; the exit's stays a moment before the
  // ball's cell is emptied, which wipes it.
  void EndingBegins(const BallState& s) override {
    const int c = (s.x == game_.board.mx && s.y == game_.board.my) ? 0 : 15;
    const int g = s.g, px = s.px, py = s.py;
    if (s.ending == Ending::kExit) {
      // A half-disc against the exit: its flat side on the cell's edge.
      const int cy = g == 1 ? py + 9 : py - 1;
      if (g == 1)
        display_.Arc(px + 4, cy, 4, c, 0, std::numbers::pi);
      else
        display_.Arc(px + 4, cy, 4, c, std::numbers::pi, 2 * std::numbers::pi);
      display_.Line(px, cy, px + 8, cy, c);
      display_.FloodFill(px + 4, g == 1 ? py + 8 : py, c, c);
      game_.screen.Delay(10 * kStepDelay);
    } else if (s.ending == Ending::kFall) {
      // The ball squashed against the side it fell onto.
      const int cx = px + 4, cy = py + 3 * g + 4;
      display_.Circle(cx, cy, 4, c, 0.5);
      display_.FloodFill(cx, cy, c, c);
    }
  }

  // The ball in the thorns it fell onto.
  void EndingDone(const BallState& s) override {
    if (s.ending != Ending::kThorns) return;
    auto [tx, ty] = CellToPixel(s.x, s.y);
    PlaceBall(tx + 4, ty + 4);
  }

  Game& game_;
  Display& display_;
  BallState state_;
};

}  // namespace

std::int16_t PlayLevel(Game& game, std::int16_t* timeUnits) {
  BallRun run(game);
  const std::int16_t result = run.Play();
  if (timeUnits) *timeUnits = run.TimeUnits();
  return result;
}

}  // namespace morv
