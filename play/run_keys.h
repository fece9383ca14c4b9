// Where a run's keys come from. PlayTick asks once per tick for the key it
// acts on, and the level info window it opens reads its button's keys from
// the same place: the keyboard, watched by the recorder, or a replay.
// Recording and playing back at this level keeps both away from the rules
// of the ball.
#pragma once

#include <cstdint>
#include <string>

#include "play/ball_rules.h"
#include "screen/screen.h"
#include "state/game.h"

namespace morv {

class RunKeys {
 public:
  virtual ~RunKeys() = default;

  // Called at every tick, exactly once, with the run as it stands: the key
  // the tick acts on, "" for none. Only the marker's walk (state.run.walk)
  // is changed here.
  virtual std::string TickKey(Game& game, BallState& state) = 0;

  // The keys of the level info window that the current tick opens.
  virtual KeySource& WindowKeys() = 0;

  // Called once when the run is over, before its closing message waits for
  // its Ok: result as PlayLevel returns it, the level in its end state. The
  // run's outcome is settled here, whatever happens to the message.
  virtual void RunOver(Game& game, std::int16_t result, std::int16_t timeUnits) {
    (void)game, (void)result, (void)timeUnits;
  }

  // True once a replay's tick has given every window key recorded for it: a
  // pause it holds then ends, as the recorded run's did (a recording always
  // holds the key that ended it). The keyboard never runs out.
  virtual bool WindowKeysUsedUp() { return false; }
};

// The player's key for a tick: the first key waiting, the ones typed faster
// than the ticks thrown away, not queued; or, when none came, the next step
// of the marker's walk to a clicked cell, as an arrow key.
std::string LiveTickKey(Game& game, BallState& state);

}  // namespace morv
