// Where a run's keys come from. PlayTick asks once per tick for the key it
// acts on, and the level info window it opens reads its button's keys from
// the same place: the keyboard, watched by the recorder, or a replay.
// Recording and playing back at this level keeps both away from the rules
// of the ball.
#pragma once

#include <string>

#include "screen/screen.h"

namespace morv {

class RunKeys {
 public:
  virtual ~RunKeys() = default;

  // Called at every tick, exactly once: the key the tick acts on, "" for
  // none.
  virtual std::string TickKey() = 0;

  // The keys of the level info window that the current tick opens.
  virtual KeySource& WindowKeys() = 0;
};

// The keyboard's key for a tick: the first key waiting, and the ones typed
// faster than the ticks thrown away, not queued.
std::string KeyboardTickKey(Screen& screen);

}  // namespace morv
