// The in-play controls, run after every animation frame: the block clock
// with its block steps, and at most one key: moving the marker, placing and
// removing commands, the level info window, Esc.
#pragma once

#include "play/ball_rules.h"
#include "play/run.h"
#include "state/game.h"

namespace morv {

// What a tick leaves the run to do: go on, or end at once as a give-up
// and start again (R).
enum class TickEnd { kGoOn, kRestart };

// One tick of a run in progress: the rules' own part, then the key read
// from the keyboard turned into the player's action on the run, or one of
// the keys around it: R starts again, P pauses, F switches fast play, H
// shows a hint. The run's state changes only through the rules; view draws
// what they report.
TickEnd PlayTick(Game& game, BallState& state, RunView& view);

}  // namespace morv
