// A run of the ball through the level in memory: the board drawn, the
// marker on the initial square, the status bar, then one time unit after
// another (fall, then step or bounce) until the ball rests against an exit,
// dies on thorns or by too long a fall, or the player presses Esc; then the
// closing message in the status bar strip.
#pragma once

#include <cstdint>

#include "state/game.h"

namespace morv {

// Plays the level from its ball start and returns the completed time units
// (0..32767) when the ball reached an exit, -1 for a death or Esc. Needs the
// ball start set. Works on the live level and leaves it in its end state:
// the caller keeps the snapshot and restores it. timeUnits, when given,
// receives the time units counted, also those of a failed run.
std::int16_t PlayLevel(Game& game, std::int16_t* timeUnits = nullptr);

}  // namespace morv
