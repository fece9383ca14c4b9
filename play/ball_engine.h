// The ball engine: PlayLevel, a whole run of the ball through the level in
// memory (the board drawn, the marker on the initial square, the status
// bar, then one time unit after another until the ball rests against an
// exit, dies on thorns or by too long a fall, or the player presses Esc;
// then the closing message in the status bar strip). The run's state is one
// BallState that only the rules of ball_rules.h change; the board and the
// status bar draw what they report.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "play/ball_rules.h"
#include "play/run.h"
#include "state/game.h"

namespace morv {

// PlayLevel's result for a run that R ended: a give-up, with no closing
// message and no score; the caller starts the run again.
inline constexpr std::int16_t kGaveUp = -2;

// Plays the level from its ball start and returns the completed time units
// (0..32767) when the ball reached an exit, -1 for a death or Esc, kGaveUp
// when R ended it. Needs the ball start set. The level stays as it is while
// the run goes on (game.liveRun is the run's state meanwhile); when the run
// is over, also by an exception, its end is handed to the level (cells,
// ball, directions, stock) and its block clock to the game, for the
// scoring: the caller keeps the snapshot and restores it. timeUnits, when
// given, receives the time units counted, also those of a failed run. The
// game's run keys, when set, hear of the result before the closing message
// (RunKeys::RunOver).
std::int16_t PlayLevel(Game& game, std::int16_t* timeUnits = nullptr);

// The animation frame pause that sets the pace of play.
inline constexpr float kStepDelay = 0.011f;
// Fast play (F) goes at this many times the pace.
inline constexpr int kFastPace = 4;

// A view that paints every change of a run on the board with its tile
// painters (and the marker, and the status bar's counts when there is a
// screen). It only draws: the run's cells, stock and falling blocks stay in
// the run's state.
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

}  // namespace morv
