// The rules of a run, one call of the controls at a time. AdvanceToTick is
// the engine's time unit written as a sequence of stages, so that it can stop
// wherever the game calls PlayTick and go on from there: two fall passes with
// their landing checks, the wait for a block above the cell ahead, then the
// step (34 frames) or the bounce (8 frames and one more tick).
#include "play/ball_rules.h"

#include <functional>
#include <string_view>

#include "base/keys.h"
#include "board/board.h"

namespace morv {

namespace {

bool IsStartTile(char c) { return c == '<' || c == '>' || c == ' '; }

void Hear(const BallState& s, RunView* view, Sound sound) {
  if (view) view->Heard(s, sound);
}

void Changed(BallState& s, RunView* view, int x, int y, char c) {
  s.Set(x, y, c);
  if (view) view->CellChanged(s, x, y);
}

void PaintBlock(BallState& s, RunView* view, int x, int y) {
  Changed(s, view, x, y, tile::kBlock);
  // Appended without looking for an entry already there, as the painter does.
  if (s.CellIsFree(x, y + 1)) s.fallingBlocks += FallingBlockEntry(x, y);
}

void PlaceCommand(BallState& s, RunView* view, int x, int y, char code) {
  if (!s.CellIsFree(x, y)) return;
  Changed(s, view, x, y, code);
  --s.stock[code + 1];
}

void ComputePixel(BallState& s) {
  auto [cx, cy] = CellToPixel(s.x, s.y);
  s.px = static_cast<std::int16_t>(cx + 3);
  s.py = static_cast<std::int16_t>(s.g == 1 ? cy + 6 : cy + 1);
}

// The landing checks after a fall pass; true when one ends the run.
bool Landing(BallState& s, RunView* view) {
  const int g = s.g;
  const char beyond = s.At(s.x, s.y + g);
  if ((g == 1 && beyond == tile::kExitTop) || (g == -1 && beyond == tile::kExitBottom))
    s.ending = Ending::kExit;
  else if ((g == 1 && beyond == tile::kThornsUp) || (g == -1 && beyond == tile::kThornsDown))
    s.ending = Ending::kThorns;
  else if (s.fallen > s.fallLimit)
    s.ending = Ending::kFall;
  if (s.ending != Ending::kNone) return true;
  if (s.fallen > 0) Hear(s, view, Sound::kLand);
  if (s.run.pickedCommand == tile::kAntigravity) {
    s.g = static_cast<std::int16_t>(-g);
    s.py = static_cast<std::int16_t>(s.py + 5 * s.g);
  }
  s.run.pickedCommand = ' ';
  return false;
}

// The ending's changes to the board: a command the ball came to rest in
// at an exit was not used, so it is put back rather than charged.
void EndRun(BallState& s, RunView* view) {
  if (view) view->EndingBegins(s);
  switch (s.ending) {
    case Ending::kExit: {
      // After Esc the run is a death, wherever the ball came to rest.
      Hear(s, view, (s.run.runState & kRunOver) ? Sound::kDeath : Sound::kExit);
      const char own = s.At(s.x, s.y);
      VacateCell(s, view, s.x, s.y);
      if (IsCommand(own)) {
        ++s.stock[own + 1];
        PlaceCommand(s, view, s.x, s.y, own);
      }
      break;
    }
    case Ending::kThorns:
      Hear(s, view, Sound::kDeath);
      VacateCell(s, view, s.x, s.y);
      s.y = static_cast<std::int16_t>(s.y + s.g);
      s.run.runState |= kRunOver;
      break;
    case Ending::kFall:
      Hear(s, view, Sound::kCrash);
      Hear(s, view, Sound::kDeath);
      s.run.runState |= kRunOver;
      break;
    case Ending::kNone: break;
  }
  if (view) view->EndingDone(s);
  s.stage = Stage::kEnded;
}

// Before the step's frames: the command ahead is picked, the cell ahead
// dug or emptied, and a command in the ball's own cell (fallen into or
// landed in) given back and placed again, so it stays and costs nothing.
void BeginStep(BallState& s, RunView* view) {
  const int x = s.x, y = s.y, ax = x + s.h;
  const char a = s.At(ax, y);
  Hear(s, view, Sound::kRoll);
  if (a == tile::kSoil) Hear(s, view, Sound::kDig);
  if (static_cast<unsigned char>(a) < 10) s.run.pickedCommand = a;
  if (!IsStartTile(a)) VacateCell(s, view, ax, y);
  const char own = s.At(x, y);
  if (!IsStartTile(own)) Changed(s, view, x, y, tile::kEmpty);
  if (IsCommand(own)) {
    ++s.stock[own + 1];
    PlaceCommand(s, view, x, y, own);
  }
}

// After them: a block over the old cell drops at once into a command left
// there, the ball moves, and a picked bridge is built when it can be.
void EndStep(BallState& s, RunView* view) {
  const int h = s.h, x = s.x, y = s.y, ax = x + h, g = s.g;
  if (view && s.At(x, y - 1) == tile::kBlock && s.CellIsFree(x, y)) view->CommandRead(s, x, y);
  if (s.At(x, y - 1) == tile::kBlock && !IsStartTile(s.At(x, y))) {
    VacateCell(s, view, x, y - 1);
    PaintBlock(s, view, x, y);
  }
  s.x = static_cast<std::int16_t>(ax);
  if (s.run.pickedCommand != tile::kBridgeCommand || !s.CellIsFree(ax + h, y + g) || s.CellIsFree(ax, y + g) ||
      !s.CellIsFree(ax + h, y))
    return;
  if (view) view->CommandRead(s, ax + h, y);
  if (s.At(ax + h, y) != tile::kBarricade) {
    Changed(s, view, ax + h, y + g, g == 1 ? tile::kBridgeDown : tile::kBridgeUp);
    Hear(s, view, Sound::kBridge);
  }
}

// Between the bounce's two series of frames: a barricade ahead is used up, a
// block ahead is pushed on when the cell beyond it is free.
void BounceOff(BallState& s, RunView* view) {
  const int h = s.h, ax = s.x + h, y = s.y;
  if (s.At(ax, y) == tile::kBarricade) VacateCell(s, view, ax, y);
  if (s.At(ax, y) == tile::kBlock && s.CellIsFree(ax + h, y)) {
    VacateCell(s, view, ax, y);
    PaintBlock(s, view, ax + h, y);
  }
}

void MoveMarkerBy(BallState& s, RunView* view, int dx, int dy) {
  const int nx = s.mx + dx, ny = s.my + dy;
  if (nx < kInteriorLeft || nx > kInteriorRight || ny < kInteriorTop || ny > kInteriorBottom)
    return Hear(s, view, Sound::kRefused);
  // Metal keeps the marker out, but lets it leave when it starts there.
  if (!MarkerMayStep(s.At(s.mx, s.my), s.At(nx, ny))) return Hear(s, view, Sound::kRefused);
  s.mx = static_cast<std::int16_t>(nx);
  s.my = static_cast<std::int16_t>(ny);
  if (view) view->MarkerMoved(s);
}

void PlaceAtMarker(BallState& s, RunView* view, int kind) {
  const int mx = s.mx, my = s.my, h = s.h;
  const char code = static_cast<char>(kind - 1);
  if (s.stock[kind] <= 0 || s.At(mx, my) == code) return;
  // During a bounce the ball comes back: the cell behind it is where it is
  // about to go.
  if ((s.run.runState & kBouncing) && !CellIsClearOfBall(s, mx + h, my) && s.CellIsFree(mx - h, my)) return;
  if (CellIsClearOfBall(s, mx, my)) {
    if (const char held = s.At(mx, my); IsCommand(held)) ++s.stock[held + 1];
    PlaceCommand(s, view, mx, my, code);
    if (s.At(mx, my) == code) Hear(s, view, Sound::kPlace);
  }
  if (view) view->CountsChanged(s);
}

void RemoveAtMarker(BallState& s, RunView* view) {
  const char held = s.At(s.mx, s.my);
  if (!IsCommand(held) || !CellIsClearOfBall(s, s.mx, s.my)) return;
  ++s.stock[held + 1];
  VacateCell(s, view, s.mx, s.my);
  Hear(s, view, Sound::kTakeBack);
  if (view) view->CountsChanged(s);
}

}  // namespace

Action ActionOfKey(const std::string& key) {
  for (size_t d = 0; d < kDirectionKeys.size(); ++d)
    if (IsExtended(key, kDirectionKeys[d].scanCode)) return static_cast<Action>(static_cast<int>(Action::kHome) + d);
  if (key == "1") return Action::kAntigravity;
  if (key == "2") return Action::kBarricade;
  if (key == "3") return Action::kBridge;
  if (key == " " || IsExtended(key, key::kDelete)) return Action::kRemove;
  if (IsKey(key, key::kEsc)) return Action::kEsc;
  return Action::kNone;
}

std::size_t HashState(const BallState& s, const std::vector<int>* cells) {
  std::size_t h = 0;
  if (cells) {
    for (int cell : *cells) h = h * 131 + static_cast<unsigned char>(s.grid[cell]);
  } else {
    h = std::hash<std::string_view>{}(std::string_view(s.grid.data(), s.grid.size()));
  }
  auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  mix(std::hash<std::string>{}(s.fallingBlocks));
  for (std::int16_t v : {s.stock[1], s.stock[2], s.stock[3], s.x, s.y, s.h, s.g, s.run.runState, s.run.timeUnits,
                         s.blockClock, s.mx, s.my, s.fallen, s.frame, s.heldH, s.px, s.py})
    mix(static_cast<std::uint16_t>(v));
  mix(static_cast<std::size_t>(s.stage) << 16 | static_cast<std::size_t>(s.pass) << 8 |
      static_cast<unsigned char>(s.run.pickedCommand));
  mix(static_cast<std::size_t>(s.ending));
  return h;
}

BallState StartState(const Level& level, std::int16_t blockClock) {
  BallState s;
  for (int y = 1; y <= kGridHeight; ++y)
    for (int x = 1; x <= kGridWidth; ++x) s.Set(x, y, level.At(x, y));
  s.stock = level.commandStock;
  s.x = level.ballStart.x;
  s.y = level.ballStart.y;
  s.h = level.horizontalDirection;
  s.g = level.verticalDirection;
  s.fallLimit = level.fallLimit;
  s.blockClock = blockClock;
  s.mx = level.initialSquare.x;
  s.my = level.initialSquare.y;
  // The board's redraw lists every block over a free cell, row by row.
  for (int y = kInteriorTop; y <= kInteriorBottom; ++y)
    for (int x = kInteriorLeft; x <= kInteriorRight; ++x)
      if (s.At(x, y) == tile::kBlock && s.CellIsFree(x, y + 1)) s.fallingBlocks += FallingBlockEntry(x, y);
  return s;
}

bool CellIsClearOfBall(const BallState& s, int x, int y) {
  if (y == s.y && (x == s.x || x == s.x + s.h)) return false;
  if ((s.run.runState & kVerticalPhase) && s.g == -1 && y == s.y - 1) return false;
  return true;
}

void VacateCell(BallState& s, RunView* view, int x, int y) {
  Changed(s, view, x, y, tile::kEmpty);
  if (s.At(x, y - 1) != tile::kBlock) return;
  const std::string entry = FallingBlockEntry(x, y - 1);
  const std::string& list = s.fallingBlocks;
  for (size_t at = 0; at + 4 <= list.size(); at += 4)
    if (list.compare(at, 4, entry) == 0) return;
  s.fallingBlocks += entry;
}

void DropBlocks(BallState& s, RunView* view) {
  std::string& list = s.fallingBlocks;
  // Entries that this step appends wait for the next one.
  const size_t entries = list.size() / 4;
  bool fell = false, landed = false;
  for (size_t n = 0; n < entries; ++n) {
    const int bx = (list[4 * n] == ' ' ? 0 : (list[4 * n] - '0') * 10) + (list[4 * n + 1] - '0');
    const int by = (list[4 * n + 2] == ' ' ? 0 : (list[4 * n + 2] - '0') * 10) + (list[4 * n + 3] - '0');
    // An entry outlives its block when the ball pushes the block away
    // before its turn: the block is listed again where it went, and moving
    // the empty cell would make a block out of nothing.
    if (s.At(bx, by) != tile::kBlock || !s.CellIsFree(bx, by + 1)) {
      list.replace(4 * n, 4, "    ");  // landed, or gone
    } else if (CellIsClearOfBall(s, bx, by + 1)) {
      list.replace(4 * n, 4, "    ");
      VacateCell(s, view, bx, by);
      PaintBlock(s, view, bx, by + 1);
      fell = true;
      // It comes to rest as it arrives: nothing free below it.
      landed = landed || !s.CellIsFree(bx, by + 2);
    }
    // Otherwise the ball takes the cell below: the block tries again.
  }
  // One sound of each for the whole step, however many blocks it moved.
  if (fell) Hear(s, view, Sound::kBlockFall);
  if (landed) Hear(s, view, Sound::kBlockLand);
  // Compaction: a blank entry has a space for the units digit of its column.
  std::string kept;
  for (size_t at = 0; at + 4 <= list.size(); at += 4)
    if (list[at + 1] != ' ') kept += list.substr(at, 4);
  list = kept;
}

bool AdvanceToTick(BallState& s, RunView* view, TickPoint& point) {
  point = TickPoint{};
  if (s.atTick) ++s.tick;
  s.atTick = true;  // every return of true below is at a tick
  for (;;) {
    switch (s.stage) {
      case Stage::kUnitStart:
        ComputePixel(s);
        s.run.runState |= kVerticalPhase;
        s.pass = 0;
        s.stage = Stage::kFallPass;
        break;
      case Stage::kFallPass:
        s.fallen = 0;
        s.stage = Stage::kFalling;
        break;
      case Stage::kFalling:
        if (s.CellIsFree(s.x, s.y + s.g)) {
          s.frame = 0;
          s.stage = Stage::kFallFrame;
        } else if (Landing(s, view)) {
          s.atTick = false;
          EndRun(s, view);
          return false;
        } else if (++s.pass < 2) {
          s.stage = Stage::kFallPass;
        } else {
          s.run.runState &= ~kVerticalPhase;
          s.stage = Stage::kWaitCheck;
        }
        break;
      case Stage::kFallFrame:
        if (s.frame < 3) {
          point = {true, s.px, s.py + 8 * s.frame * s.g, true};
          ++s.frame;
          return true;
        }
        s.y = static_cast<std::int16_t>(s.y + s.g);
        s.py = static_cast<std::int16_t>(s.py + 16 * s.g);
        ++s.fallen;
        s.stage = Stage::kFalling;
        break;
      case Stage::kWaitCheck:
        s.stage = Stage::kDecide;
        if (s.CellIsFree(s.x + s.h, s.y)) {
          // While the cell ahead is free and a block stands over it, the
          // ball holds still (no cell ahead is taken meanwhile) and the
          // controls run until the block has dropped.
          s.heldH = s.h;
          s.h = 0;
          s.stage = Stage::kWaiting;
        }
        break;
      case Stage::kWaiting: {
        const int ax = s.x + s.heldH;
        // A block that has come to rest ahead also ends the wait; only an
        // unlisted block could hold the ball here for ever.
        if (s.At(ax, s.y - 1) == tile::kBlock && s.CellIsFree(ax, s.y)) return true;
        s.h = s.heldH;
        s.stage = Stage::kDecide;
        break;
      }
      case Stage::kDecide: {
        const int h = s.h, ax = s.x + h;
        const char a = s.At(ax, s.y);
        const bool valveThisWay = (h == -1 && a == tile::kValveLeft) || (h == 1 && a == tile::kValveRight);
        if (view && s.CellIsFree(ax, s.y)) view->CommandRead(s, ax, s.y);
        s.frame = 0;
        if (a != tile::kBarricade && (s.CellIsFree(ax, s.y) || a == tile::kSoil || valveThisWay)) {
          BeginStep(s, view);
          s.stage = Stage::kStepFrame;
        } else {
          Hear(s, view, a == tile::kValveLeft || a == tile::kValveRight ? Sound::kValve : Sound::kBounce);
          s.run.runState |= kBouncing;
          s.stage = Stage::kBounceOut;
        }
        break;
      }
      case Stage::kStepFrame:
        // The ball stretches into the next cell and shrinks into it: each
        // series places it at the same 17 points, the second undoing the first.
        if (s.frame < 34) {
          point = {true, s.px + (s.frame % 17) * s.h, s.py, false};
          ++s.frame;
          return true;
        }
        EndStep(s, view);
        s.stage = Stage::kUnitEnd;
        break;
      case Stage::kBounceOut:
        if (s.frame < 4) {
          point = {true, s.px + s.frame * s.h, s.py, false};
          ++s.frame;
          return true;
        }
        BounceOff(s, view);
        s.frame = 0;
        s.stage = Stage::kBounceBack;
        break;
      case Stage::kBounceBack:
        if (s.frame < 4) {
          point = {true, s.px + (3 - s.frame) * s.h, s.py, false};
          ++s.frame;
          return true;
        }
        s.stage = Stage::kBounceTick;
        return true;
      case Stage::kBounceTick:
        s.h = static_cast<std::int16_t>(-s.h);
        s.run.runState &= ~kBouncing;
        s.stage = Stage::kUnitEnd;
        break;
      case Stage::kUnitEnd:
        if (s.run.timeUnits < kMaxTimeUnits) ++s.run.timeUnits;
        // Esc only ends the run once its time unit is over.
        if (s.run.runState & kRunOver) {
          s.atTick = false;
          Hear(s, view, Sound::kDeath);
          if (view) view->EndingBegins(s);
          if (view) view->EndingDone(s);
          s.stage = Stage::kEnded;
          return false;
        }
        s.stage = Stage::kUnitStart;
        break;
      case Stage::kEnded: s.atTick = false; return false;
    }
  }
}

void TickControls(BallState& s, RunView* view) {
  if (++s.blockClock == 60) s.blockClock = 0;
  if (s.blockClock % 4 == 0) DropBlocks(s, view);
}

void ApplyAction(BallState& s, RunView* view, Action action) {
  switch (action) {
    case Action::kNone: return;
    case Action::kAntigravity: return PlaceAtMarker(s, view, 1);
    case Action::kBarricade: return PlaceAtMarker(s, view, 2);
    case Action::kBridge: return PlaceAtMarker(s, view, 3);
    case Action::kRemove: return RemoveAtMarker(s, view);
    case Action::kEsc: s.run.runState |= kRunOver; return;
    default: {
      const DirectionKey& d = kDirectionKeys[static_cast<int>(action) - static_cast<int>(Action::kHome)];
      return MoveMarkerBy(s, view, d.dx, d.dy);
    }
  }
}

std::int16_t RunResult(const BallState& s) { return (s.run.runState & kRunOver) ? -1 : s.run.timeUnits; }

void StoreInLevel(const BallState& s, Level& level) {
  for (int y = 1; y <= kGridHeight; ++y)
    for (int x = 1; x <= kGridWidth; ++x) level.Set(x, y, s.At(x, y));
  level.commandStock = s.stock;
  level.ballStart = {s.x, s.y};
  level.horizontalDirection = s.h;
  level.verticalDirection = s.g;
}

}  // namespace morv
