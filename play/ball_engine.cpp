// The ball engine in the game: a run's start, its ticks (the rules of
// ball_rules.h, each frame drawn as the rules report it, then the controls),
// the three endings drawn, and the closing message.
#include "play/ball_engine.h"

#include <numbers>

#include "play/play_tick.h"
#include "play/run_keys.h"
#include "play/status_bar.h"
#include "screen/dialog.h"
#include "screen/font_print.h"

namespace morv {

void BoardRunView::CellChanged(const BallState& s, int x, int y) { board_.DrawCell(x, y, s.At(x, y)); }

void BoardRunView::MarkerMoved(const BallState& s) {
  const char from = board_.mx > 0 && board_.my > 0 ? s.At(board_.mx, board_.my) : tile::kEmpty;
  board_.MoveMarker(s.mx, s.my, from, s.At(s.mx, s.my));
}

void BoardRunView::CountsChanged(const BallState& s) {
  if (screen_) DrawStatusBar(*screen_, board_.level, s.stock, kCountsOnly);
}

namespace {

// The run under way, seen through the game while it goes on; at its end,
// however it ends, the level and the block clock take the run's end.
class LiveRun {
 public:
  LiveRun(Game& game, const BallState& state) : game_(game), state_(state) { game_.liveRun = &state_; }
  ~LiveRun() {
    game_.liveRun = nullptr;
    StoreInLevel(state_, game_.level);
    game_.blockClock = state_.blockClock;
  }
  LiveRun(const LiveRun&) = delete;
  LiveRun& operator=(const LiveRun&) = delete;

 private:
  Game& game_;
  const BallState& state_;
};

class BallRun : public BoardRunView {
 public:
  explicit BallRun(Game& game) : BoardRunView(game.board, &game.screen), game_(game), display_(game.screen.display) {}

  std::int16_t Play() {
    game_.board.DrawBoard();
    game_.board.MoveMarker(game_.level.initialSquare.x, game_.level.initialSquare.y);
    DrawStatusBar(game_.screen, game_.level, kFullBar);
    state_ = StartState(game_.level, game_.blockClock);
    game_.fastPlay = false;

    bool gaveUp = false;
    {
      LiveRun live(game_, state_);
      TickPoint point;
      while (!gaveUp && AdvanceToTick(state_, this, point)) {
        if (point.frame) {
          PlaceBall(point.px, point.py);
          game_.screen.Delay(FrameDelay());
          if (point.erase) PlaceBall(point.px, point.py);
        }
        state_.run.walk.frame = point.frame;
        gaveUp = PlayTick(game_, state_, *this) == TickEnd::kRestart;
      }
    }

    const std::int16_t result = gaveUp ? kGaveUp : state_.run.runState & kRunOver ? -1 : state_.run.timeUnits;
    if (game_.runKeys) game_.runKeys->RunOver(game_, result, state_.run.timeUnits);
    // A give-up shows no closing message: the run starts again at once.
    if (gaveUp) return kGaveUp;
    Screen& s = game_.screen;
    if (result < 0) {
      FontPrint(s, "You are dead.", 268, 15, kBlackOnGrey);
      PushButton(s, kOkItems, 375, 13, kColumnLeft, 1);
      return -1;
    }
    FontPrint(s, "You have done it!", 252, 15, kBlackOnGrey);
    PushButton(s, kOkItems, 391, 13, kColumnLeft, 1);
    return result;
  }

  // The time units counted, also by a failed run.
  std::int16_t TimeUnits() const { return state_.run.timeUnits; }

 private:
  float FrameDelay() const { return game_.fastPlay ? kStepDelay / kFastPace : kStepDelay; }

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
      game_.screen.Delay(10 * FrameDelay());
    } else if (s.ending == Ending::kFall) {
      // The ball squashed against the side it fell onto.
      const int cx = px + 4, cy = py + 3 * g + 4;
      display_.Circle(cx, cy, 4, c, 0.5);
      display_.FloodFill(cx, cy, c, c);
    }
  }

  void Heard(const BallState& s, Sound sound) override { game_.screen.sounds.Play(sound, s.tick); }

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
