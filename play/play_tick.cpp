#include "play/play_tick.h"

#include "base/keys.h"
#include "play/ball_engine.h"
#include "play/level_info.h"

namespace morv {

void PlayTick(Game& game, BallState& state, RunView& view) {
  TickControls(state, &view);

  // One key per tick: keys typed faster than the ticks are lost, not queued.
  // When no key waits there is nothing to throw away, and polling again
  // would lose a key that arrives just then.
  Screen& s = game.screen;
  const std::string key = s.PollKey();
  if (key.empty()) return;
  while (!s.PollKey().empty()) {
  }

  if (IsExtended(key, key::kF1) || key == "/" || key == "?") return ShowLevelInfo(s, game.level);
  ApplyAction(state, &view, ActionOfKey(key));
}

void PlayTick(Game& game, Run& run) {
  BallState state = StateOfGame(game, run);
  BoardRunView view(game.board, &game.screen);
  PlayTick(game, state, view);
  StoreInGame(state, game);
  run = state.run;
}

}  // namespace morv
