#include "play/play_tick.h"

#include "base/keys.h"
#include "play/ball_engine.h"
#include "play/level_info.h"
#include "play/run_keys.h"

namespace morv {

namespace {

// A left click on a cell of the board sets the walk's goal; the first step
// comes in this tick.
void TakeClicks(Game& game, MarkerWalk& walk) {
  PointerEvent event;
  while (game.screen.PollPointer(event)) {
    int x, y;
    if (event.kind != PointerEvent::kPress || event.secondary || !PixelToCell(event.x, event.y, x, y)) continue;
    walk.active = true;
    walk.goalX = x;
    walk.goalY = y;
    walk.ticks = kWalkTicks;
  }
}

// The direction key of the walk's step in this tick, or "" when none is
// due. The walk ends at its goal and where the step would be refused.
std::string WalkKey(const BallState& s, MarkerWalk& walk) {
  if (!walk.active) return "";
  if (walk.frame) ++walk.ticks;
  if (walk.ticks < kWalkTicks) return "";
  walk.ticks = 0;
  const int dx = (walk.goalX > s.mx) - (walk.goalX < s.mx);
  const int dy = (walk.goalY > s.my) - (walk.goalY < s.my);
  if ((dx == 0 && dy == 0) || !MarkerMayStep(s.At(s.mx, s.my), s.At(s.mx + dx, s.my + dy))) {
    walk.active = false;
    return "";
  }
  for (const DirectionKey& d : kDirectionKeys)
    if (d.dx == dx && d.dy == dy) return key::Extended(d.scanCode);
  return "";
}

// The level info window, its button reading the run's keys.
void ShowRunLevelInfo(Game& game) {
  Screen& s = game.screen;
  if (!game.runKeys) return ShowLevelInfo(s, game.level);
  struct Restore {
    Screen& s;
    KeySource* keys;
    ~Restore() { s.keys = keys; }
  } restore{s, s.keys};
  s.keys = &game.runKeys->WindowKeys();
  ShowLevelInfo(s, game.level);
}

}  // namespace

std::string LiveTickKey(Game& game, BallState& state) {
  // When no key waits there is nothing to throw away, and polling again
  // would lose a key that arrives just then.
  // A walk to a clicked cell stands in for the arrow keys: it gives one
  // when no key came, and any key ends it.
  Screen& s = game.screen;
  MarkerWalk& walk = state.run.walk;
  std::string key = s.PollKey();
  if (!key.empty()) walk.active = false;
  TakeClicks(game, walk);
  if (key.empty()) return WalkKey(state, walk);
  while (!s.PollKey().empty()) {
  }
  return key;
}

void PlayTick(Game& game, BallState& state, RunView& view) {
  TickControls(state, &view);

  // One key per tick: keys typed faster than the ticks are lost, not queued.
  // The run's key source, when set, is asked instead (a recording or a
  // replay).
  const std::string key = game.runKeys ? game.runKeys->TickKey(game, state) : LiveTickKey(game, state);
  if (key.empty()) return;

  if (IsExtended(key, key::kF1) || key == "/" || key == "?") return ShowRunLevelInfo(game);
  ApplyAction(state, &view, ActionOfKey(key));
}

}  // namespace morv
