// A replay played through the game with nobody at the keyboard: no window,
// no time passing, every question (the closing message's "Ok") answered
// with Enter at once. What the level tool's replay check, the solver's
// confirmation and the benchmarks use.
#pragma once

#include "play/replay_run.h"

namespace morv {

ReplayOutcome PlayUnattended(const Replay& replay);

}  // namespace morv
