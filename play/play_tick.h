// The in-play controls, run after every animation frame: the block clock
// with its block steps, and at most one key: moving the marker, placing and
// removing commands, the level info window, Esc.
#pragma once

#include "play/run.h"
#include "state/game.h"

namespace morv {

void PlayTick(Game& game, Run& run);

}  // namespace morv
