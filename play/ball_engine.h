// The ball engine: PlayLevel, a whole run of the ball through the level in
// memory (the board drawn, the marker on the initial square, the status
// bar, then one time unit after another until the ball rests against an
// exit, dies on thorns or by too long a fall, or the player presses Esc;
// then the closing message in the status bar strip), and the cell rules a
// run shares with its controls: which cells the ball takes, how a cell is
// vacated, and how the blocks on the falling-block list drop one cell at a
// time. Each works on the game's level and board through the rules of
// ball_rules.h, drawing as it goes.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "play/ball_rules.h"
#include "play/run.h"
#include "state/game.h"

namespace morv {

// Plays the level from its ball start and returns the completed time units
// (0..32767) when the ball reached an exit, -1 for a death or Esc. Needs the
// ball start set. Works on the live level and leaves it in its end state:
// the caller keeps the snapshot and restores it. timeUnits, when given,
// receives the time units counted, also those of a failed run.
std::int16_t PlayLevel(Game& game, std::int16_t* timeUnits = nullptr);

// The animation frame pause that sets the pace of play.
inline constexpr float kStepDelay = 0.011f;

// False when the cell is taken by the ball: in the ball's row, its own column
// or the one ahead; and, while the ball falls upward in its vertical phase,
// any cell of the row directly above it.
bool CellIsClearOfBall(const Level& level, const Run& run, int x, int y);

// Empties and paints the cell; a block standing on it is listed as falling
// (once: an entry already in the list is not added again).
void VacateCell(Board& board, int x, int y);

// One block step: every block listed when the step starts drops one cell
// into a free cell below it that the ball does not take, waits while the
// ball takes it, or leaves the list when it has landed.
void DropBlocks(Game& game, const Run& run);

// A view that paints every change of a run on the board with its tile
// painters (and the marker, and the status bar's counts when there is a
// screen), keeping the level in step with the run.
class BoardRunView : public RunView {
 public:
  BoardRunView(Board& board, Screen* screen) : board_(board), screen_(screen) {}
  void CellChanged(const BallState& s, int x, int y) override;
  void MarkerMoved(const BallState& s) override;
  void CountsChanged(const BallState& s) override;

 protected:
  Board& board_;
  Screen* screen_;
};

// The run's state of a game whose level, board and block clock hold it, and
// back: for the controls and rules called one at a time.
BallState StateOfGame(const Game& game, const Run& run);
void StoreInGame(const BallState& s, Game& game);

}  // namespace morv
