// The rules of a run as a plain value: every cell, the ball, the stock, the
// falling-block list, the block clock, the marker and the engine's place
// within its time unit. AdvanceToTick runs the engine up to its next call of
// the controls, TickControls and ApplyAction are that call. The game plays
// with exactly this code (BallRun draws what it reports to a RunView), and
// the solver copies, hashes and branches the same value without a screen.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sound.h"
#include "play/run.h"
#include "world/level.h"

namespace morv {

// How a run ended.
enum class Ending : std::uint8_t { kNone, kExit, kThorns, kFall };

// What the player does at one tick: one key of the game's controls, or none.
enum class Action : std::uint8_t {
  kNone,
  kHome,
  kUp,
  kPgUp,
  kLeft,
  kRight,
  kEnd,
  kDown,
  kPgDn,  // marker moves, in the order of kDirectionKeys
  kAntigravity,
  kBarricade,
  kBridge,  // keys 1, 2, 3
  kRemove,  // Space or Del
  kEsc,
};
inline constexpr int kActionCount = 14;

// The action of a key code of the keyboard poll; kNone for a key the
// controls ignore (F1 and the level info keys are no action on the run).
Action ActionOfKey(const std::string& keyCode);

// The engine's place within a time unit.
enum class Stage : std::uint8_t {
  kUnitStart,
  kFallPass,
  kFalling,
  kFallFrame,
  kWaitCheck,
  kWaiting,
  kDecide,
  kStepFrame,
  kBounceOut,
  kBounceBack,
  kBounceTick,
  kUnitEnd,
  kEnded,
};

struct BallState {
  char At(int x, int y) const { return grid[(y - 1) * kGridWidth + (x - 1)]; }
  void Set(int x, int y, char c) { grid[(y - 1) * kGridWidth + (x - 1)] = c; }
  // " " or a command code; a column outside the grid counts as free.
  bool CellIsFree(int x, int y) const {
    if (x < 1 || x > kGridWidth) return true;
    return IsFreeCell(At(x, y));
  }
  bool Ended() const { return stage == Stage::kEnded; }

  bool operator==(const BallState&) const = default;

  std::array<char, kGridWidth * kGridHeight> grid{};
  std::array<std::int16_t, 4> stock{};  // [1..3]
  std::int16_t x = 0, y = 0;            // the ball's cell
  std::int16_t h = 1, g = 1;            // its directions; h is 0 while it waits for a block
  Run run;
  std::int16_t fallLimit = 10;
  std::int16_t blockClock = 0;  // 0..59, the game's, never reset between runs
  std::int16_t mx = 0, my = 0;  // the marker
  std::string fallingBlocks;    // entries as FallingBlockEntry writes them

  // Where the engine stands: which stage, which of the two fall passes, the
  // cells fallen in this pass, the frame within a fall, step or bounce, the
  // direction held aside while waiting for a block, and the ball's pixel.
  Stage stage = Stage::kUnitStart;
  std::uint8_t pass = 0;
  std::int16_t fallen = 0;
  std::int16_t frame = 0;
  std::int16_t heldH = 0;
  std::int16_t px = 0, py = 0;
  Ending ending = Ending::kNone;

  // The run's tick: the index of the call of the controls that the run is
  // at (from AdvanceToTick's return to the next call) or heading for, 0 for
  // the first. Whatever happens on the way to a tick, or in it, happens at
  // that tick; the ending comes at the tick after the last one. Not part of
  // the hash: two runs in the same place are the same run.
  std::int64_t tick = 0;
  bool atTick = false;
};

// A hash of the whole value, for the solver's sets of states; with cells,
// of those grid cells only (the rest known to stay as they are).
std::size_t HashState(const BallState& s, const std::vector<int>* cells = nullptr);

// The start of a run of this level: the ball on its start, the marker on the
// initial square, the falling-block list from every block over a free cell
// (in the order the board's redraw lists them), runState 0.
BallState StartState(const Level& level, std::int16_t blockClock);

// What a run shows as it goes. The rules call it at the moment each change
// happens, so a view that draws gets every cell painted in the game's order.
class RunView {
 public:
  virtual ~RunView() = default;
  virtual void CellChanged(const BallState&, int /*x*/, int /*y*/) {}
  virtual void MarkerMoved(const BallState&) {}
  virtual void CountsChanged(const BallState&) {}
  // The ball is about to act on the cell as it holds a command or not: the
  // free cell ahead when it decides to step or bounce, the cell beyond it
  // when a picked bridge looks for a barricade there, its own cell when it
  // leaves it under a block. These are the only moments at which a command
  // in a cell, rather than the cell being free, makes the ball do something.
  virtual void CommandRead(const BallState&, int /*x*/, int /*y*/) {}
  // Before the ending changes any cell (the exit's and the fall's shapes),
  // and after (the ball in the thorns).
  virtual void EndingBegins(const BallState&) {}
  virtual void EndingDone(const BallState&) {}
  // An event of the run that is heard, as it happens, at s.tick: each
  // event once.
  virtual void Heard(const BallState&, Sound) {}
};

// A call of the controls as the engine makes it: after an animation frame
// (the ball drawn at px, py, then a pause, and erased again in a fall) or,
// while the ball waits for a block and once after a bounce, without a frame.
struct TickPoint {
  bool frame = false;
  int px = 0, py = 0;
  bool erase = false;
};

// Runs the engine up to its next call of the controls and says where it
// stands then; false when the run has ended instead (s.ending says how, or
// kNone after Esc).
bool AdvanceToTick(BallState& s, RunView* view, TickPoint& point);

// The controls' own part of a tick: the block clock, and a block step on
// every fourth tick.
void TickControls(BallState& s, RunView* view);

// The player's key at this tick.
void ApplyAction(BallState& s, RunView* view, Action action);

// False when the cell is taken by the ball (see ball_engine.h).
bool CellIsClearOfBall(const BallState& s, int x, int y);
void VacateCell(BallState& s, RunView* view, int x, int y);
void DropBlocks(BallState& s, RunView* view);

// The run's result as PlayLevel gives it: the time units after an exit,
// -1 for a death or Esc. Only for an ended run.
std::int16_t RunResult(const BallState& s);

// Writes the run's cells, ball, directions and stock into the level, as
// the game's run leaves them there.
void StoreInLevel(const BallState& s, Level& level);

}  // namespace morv
