// H in a run: the next command of the best way to an exit from where the
// run stands now. The search itself is the solver's (installed in
// Game::hints by the program); this module asks it and shows its answer:
// "Thinking..." in the strip while it searches, then a small window with
// the command's kind, its cell marked on the board and the time units left
// to place it, until any key. The run goes on unchanged after it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "play/ball_rules.h"
#include "screen/screen.h"
#include "state/game.h"
#include "world/level.h"

namespace morv {

struct HintAnswer {
  enum class Kind : std::uint8_t {
    kWay,          // the way's next command below
    kNoWay,        // the search ran to its end: no way reaches an exit
    kOutOfBudget,  // the budget ran out before the best way was proven
  };
  Kind kind = Kind::kOutOfBudget;
  // For a way: kAntigravity, kBarricade or kBridge placed at (x, y), or
  // kRemove when the way first takes back the command lying there.
  Action command = Action::kNone;
  int x = 0, y = 0;
  // Whole time units from now until the ball reaches the command's cell:
  // 0 when it does so within the present one.
  int timeUnitsLeft = 0;
  bool operator==(const HintAnswer&) const = default;
};

class HintSearch {
 public:
  virtual ~HintSearch() = default;
  // The answer for the run's present state, the tick that took H done. The
  // level gives the costs and the rest of the settings; the search counts
  // its work in states, so the same state always gives the same answer.
  virtual HintAnswer Find(const Level& level, const BallState& state) = 0;
};

// The answer's lines as the window shows them, below its heading.
std::vector<std::string> HintLines(const HintAnswer& answer);

// Shows the hint for the run's present state and waits for any key from
// keys (the run's window keys). Leaves the screen as it found it and marks
// the game's run as hinted.
void ShowHint(Game& game, const BallState& state, KeySource& keys);

}  // namespace morv
