// The ball engine: a run's start, its time units (the two fall passes with
// their landing checks, the wait for a block above the cell ahead, the step
// or the bounce), the three endings, and the cell rules it shares with the
// controls.
#include "play/ball_engine.h"

#include <numbers>

#include "play/play_tick.h"
#include "play/status_bar.h"
#include "screen/dialog.h"
#include "screen/font_print.h"

namespace morv {

bool CellIsClearOfBall(const Level& level, const Run& run, int x, int y) {
  const Cell& ball = level.ballStart;
  if (y == ball.y && (x == ball.x || x == ball.x + level.horizontalDirection)) return false;
  if ((run.runState & kVerticalPhase) && level.verticalDirection == -1 && y == ball.y - 1) return false;
  return true;
}

void VacateCell(Board& board, int x, int y) {
  board.PaintEmpty(x, y);
  if (board.level.At(x, y - 1) != tile::kBlock) return;
  const std::string entry = FallingBlockEntry(x, y - 1);
  const std::string& list = board.fallingBlocks;
  for (size_t at = 0; at + 4 <= list.size(); at += 4)
    if (list.compare(at, 4, entry) == 0) return;
  board.fallingBlocks += entry;
}

void DropBlocks(Game& game, const Run& run) {
  Board& board = game.board;
  Level& level = game.level;
  // Entries that this step appends wait for the next one.
  const size_t entries = board.fallingBlocks.size() / 4;
  for (size_t n = 0; n < entries; ++n) {
    const std::string entry = board.fallingBlocks.substr(4 * n, 4);
    const int bx = std::stoi(entry.substr(0, 2));
    const int by = std::stoi(entry.substr(2, 2));
    // An entry outlives its block when the ball pushes the block away
    // before its turn: the block is listed again where it went, and moving
    // the empty cell would make a block out of nothing.
    if (level.At(bx, by) != tile::kBlock || !level.CellIsFree(bx, by + 1)) {
      board.fallingBlocks.replace(4 * n, 4, "    ");  // landed, or gone
    } else if (CellIsClearOfBall(level, run, bx, by + 1)) {
      board.fallingBlocks.replace(4 * n, 4, "    ");
      VacateCell(board, bx, by);
      board.PaintBlock(bx, by + 1);
    }
    // Otherwise the ball takes the cell below: the block tries again.
  }
  // Compaction: a blank entry has a space for the units digit of its column.
  std::string kept;
  for (size_t at = 0; at + 4 <= board.fallingBlocks.size(); at += 4)
    if (board.fallingBlocks[at + 1] != ' ') kept += board.fallingBlocks.substr(at, 4);
  board.fallingBlocks = kept;
}

namespace {

enum class Ending { kNone, kExit, kThorns, kFall };

bool IsStartTile(char c) { return c == '<' || c == '>' || c == ' '; }

class BallRun {
 public:
  BallRun(Game& game, Run& run) : game_(game), run_(run), level_(game.level), display_(game.screen.display) {}

  std::int16_t Play() {
    run_ = Run{};
    game_.board.fallingBlocks.clear();
    game_.board.DrawBoard();
    game_.board.MoveMarker(level_.initialSquare.x, level_.initialSquare.y);
    DrawStatusBar(game_.screen, level_, kFullBar);

    Ending ending = Ending::kNone;
    do {
      ending = TimeUnit();
    } while (ending == Ending::kNone && !(run_.runState & kRunOver));
    DrawEnding(ending);

    Screen& s = game_.screen;
    if (run_.runState & kRunOver) {
      FontPrint(s, "You are dead.", 268, 15, kBlackOnGrey);
      PushButton(s, kOkItems, 375, 13, kColumnLeft, 1);
      return -1;
    }
    FontPrint(s, "You have done it!", 252, 15, kBlackOnGrey);
    PushButton(s, kOkItems, 391, 13, kColumnLeft, 1);
    return run_.timeUnits;
  }

 private:
  int X() const { return level_.ballStart.x; }
  int Y() const { return level_.ballStart.y; }
  int H() const { return level_.horizontalDirection; }
  int G() const { return level_.verticalDirection; }

  void PlaceBall(int x, int y) { display_.Place(game_.screen.ballImage, x, y, RasterOp::kXor); }

  // A frame: the ball drawn, the pause, the ball taken away again (in a
  // fall) or left for the second series to undo (in a step or bounce), and
  // the controls.
  void Frame(int x, int y, bool erase) {
    PlaceBall(x, y);
    game_.screen.Delay(kStepDelay);
    if (erase) PlaceBall(x, y);
    PlayTick(game_, run_);
  }

  void ComputePixel() {
    auto [cx, cy] = CellToPixel(X(), Y());
    px_ = cx + 3;
    py_ = G() == 1 ? cy + 6 : cy + 1;
  }

  // One fall as far as the fall direction lets the ball, then the landing
  // checks; an ending when one applies.
  Ending FallPass() {
    int fallen = 0;
    while (level_.CellIsFree(X(), Y() + G())) {
      const int g = G();
      for (int k = 0; k < 3; ++k) Frame(px_, py_ + 8 * k * g, true);
      level_.ballStart.y = static_cast<std::int16_t>(Y() + g);
      py_ += 16 * g;
      ++fallen;
    }
    const int g = G();
    const char beyond = level_.At(X(), Y() + g);
    if ((g == 1 && beyond == tile::kExitTop) || (g == -1 && beyond == tile::kExitBottom)) return Ending::kExit;
    if ((g == 1 && beyond == tile::kThornsUp) || (g == -1 && beyond == tile::kThornsDown)) return Ending::kThorns;
    if (fallen > level_.fallLimit) return Ending::kFall;
    if (run_.pickedCommand == tile::kAntigravity) {
      level_.verticalDirection = static_cast<std::int16_t>(-g);
      py_ += 5 * G();
    }
    run_.pickedCommand = ' ';
    return Ending::kNone;
  }

  Ending TimeUnit() {
    ComputePixel();
    run_.runState |= kVerticalPhase;
    for (int pass = 0; pass < 2; ++pass)
      if (Ending ending = FallPass(); ending != Ending::kNone) return ending;
    run_.runState &= ~kVerticalPhase;

    WaitForBlockAhead();

    const int h = H(), ax = X() + h, y = Y();
    const char a = level_.At(ax, y);
    const bool valveThisWay = (h == -1 && a == tile::kValveLeft) || (h == 1 && a == tile::kValveRight);
    if (a != tile::kBarricade && (level_.CellIsFree(ax, y) || a == tile::kSoil || valveThisWay))
      Step();
    else
      Bounce();
    if (run_.timeUnits < kMaxTimeUnits) ++run_.timeUnits;
    return Ending::kNone;
  }

  // While the cell ahead is free and a block stands over it, the ball holds
  // still (no cell ahead is taken meanwhile) and the controls run until the
  // block has dropped.
  void WaitForBlockAhead() {
    const int h = H(), ax = X() + h, y = Y();
    if (!level_.CellIsFree(ax, y)) return;
    level_.horizontalDirection = 0;
    // A block that has come to rest ahead also ends the wait; only an
    // unlisted block could hold the ball here for ever.
    while (level_.At(ax, y - 1) == tile::kBlock && level_.CellIsFree(ax, y)) PlayTick(game_, run_);
    level_.horizontalDirection = static_cast<std::int16_t>(h);
  }

  // Places the command again in its cell, which the ball has just emptied,
  // with the one it takes from the stock given first: it costs nothing.
  void PutBackCommand(int x, int y, char code) {
    ++level_.commandStock[code + 1];
    game_.board.PlaceCommand(x, y, code);
  }

  void Step() {
    Board& board = game_.board;
    const int h = H(), x = X(), y = Y(), ax = x + h;
    const char a = level_.At(ax, y);
    if (static_cast<unsigned char>(a) < 10) run_.pickedCommand = a;
    if (!IsStartTile(a)) VacateCell(board, ax, y);

    // A command in the ball's own cell (fallen into or landed in) is given
    // back and placed again, so it stays where it is and costs nothing.
    const char own = level_.At(x, y);
    if (!IsStartTile(own)) board.PaintEmpty(x, y);
    if (IsCommand(own)) PutBackCommand(x, y, own);

    // The ball stretches into the next cell and shrinks into it.
    for (int series = 0; series < 2; ++series)
      for (int k = 0; k <= 16; ++k) Frame(px_ + k * h, py_, false);

    if (level_.At(x, y - 1) == tile::kBlock && !IsStartTile(level_.At(x, y))) {
      VacateCell(board, x, y - 1);
      board.PaintBlock(x, y);
    }
    level_.ballStart.x = static_cast<std::int16_t>(ax);

    const int g = G();
    if (run_.pickedCommand == tile::kBridgeCommand && level_.CellIsFree(ax + h, y + g) &&
        !level_.CellIsFree(ax, y + g) && level_.CellIsFree(ax + h, y) && level_.At(ax + h, y) != tile::kBarricade)
      board.PaintBridge(ax + h, y + g, g);
  }

  void Bounce() {
    Board& board = game_.board;
    const int h = H(), x = X(), y = Y(), ax = x + h;
    run_.runState |= kBouncing;
    for (int k = 0; k <= 3; ++k) Frame(px_ + k * h, py_, false);
    if (level_.At(ax, y) == tile::kBarricade) VacateCell(board, ax, y);
    if (level_.At(ax, y) == tile::kBlock && level_.CellIsFree(ax + h, y)) {
      VacateCell(board, ax, y);
      board.PaintBlock(ax + h, y);
    }
    for (int k = 3; k >= 0; --k) Frame(px_ + k * h, py_, false);
    PlayTick(game_, run_);
    level_.horizontalDirection = static_cast<std::int16_t>(-h);
    run_.runState &= ~kBouncing;
  }

  // The closing shape, in black when the marker shows the ball's cell
  // inverted, in white otherwise.
  void DrawEnding(Ending ending) {
    const int c = (X() == game_.board.mx && Y() == game_.board.my) ? 0 : 15;
    const int g = G();
    switch (ending) {
      case Ending::kNone: return;
      case Ending::kExit: {
        // A half-disc against the exit: its flat side on the cell's edge.
        const int cy = g == 1 ? py_ + 9 : py_ - 1;
        if (g == 1)
          display_.Arc(px_ + 4, cy, 4, c, 0, std::numbers::pi);
        else
          display_.Arc(px_ + 4, cy, 4, c, std::numbers::pi, 2 * std::numbers::pi);
        display_.Line(px_, cy, px_ + 8, cy, c);
        display_.FloodFill(px_ + 4, g == 1 ? py_ + 8 : py_, c, c);
        game_.screen.Delay(10 * kStepDelay);
        // Emptying the cell wipes the shape; a command the ball came to rest
        // in was not used, so it is put back rather than charged.
        const char own = level_.At(X(), Y());
        VacateCell(game_.board, X(), Y());
        if (IsCommand(own)) PutBackCommand(X(), Y(), own);
        return;
      }
      case Ending::kThorns: {
        VacateCell(game_.board, X(), Y());
        level_.ballStart.y = static_cast<std::int16_t>(Y() + g);
        auto [tx, ty] = CellToPixel(X(), Y());
        PlaceBall(tx + 4, ty + 4);
        run_.runState |= kRunOver;
        return;
      }
      case Ending::kFall: {
        // The ball squashed against the side it fell onto.
        const int cx = px_ + 4, cy = py_ + 3 * g + 4;
        display_.Circle(cx, cy, 4, c, 0.5);
        display_.FloodFill(cx, cy, c, c);
        run_.runState |= kRunOver;
        return;
      }
    }
  }

  Game& game_;
  Run& run_;
  Level& level_;
  Display& display_;
  int px_ = 0, py_ = 0;
};

}  // namespace

std::int16_t PlayLevel(Game& game) {
  Run run;
  return BallRun(game, run).Play();
}

}  // namespace morv
