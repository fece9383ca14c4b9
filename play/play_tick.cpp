#include "play/play_tick.h"

#include "base/keys.h"
#include "play/ball_engine.h"
#include "play/hint.h"
#include "play/level_info.h"
#include "play/run_keys.h"
#include "play/status_bar.h"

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

// The platform's own keys, for the windows of a tick that has no run keys.
class PlatformKeys : public KeySource {
 public:
  explicit PlatformKeys(Platform& p) : p_(p) {}
  std::string PollKey() override { return p_.PollKey(); }
  int LastScanCode() override { return p_.LastScanCode(); }
  bool PollPointer(PointerEvent& event) override { return p_.PollPointer(event); }

 private:
  Platform& p_;
};

// The screen reads the given keys for a while (the quiet key among them
// switches the sound, as on every screen).
class ScreenReads {
 public:
  ScreenReads(Screen& s, KeySource& keys) : s_(s), before_(s.keys) { s_.keys = &keys; }
  ~ScreenReads() { s_.keys = before_; }
  ScreenReads(const ScreenReads&) = delete;
  ScreenReads& operator=(const ScreenReads&) = delete;

 private:
  Screen& s_;
  KeySource* before_;
};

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

bool IsLetter(const std::string& key, char upper) {
  return key.size() == 1 && (key[0] == upper || key[0] == upper - 'A' + 'a');
}

bool IsLevelInfoKey(const std::string& key) { return IsExtended(key, key::kF1) || key == "/" || key == "?"; }

// Keys are polled at the pace of a text field while the run is paused.
constexpr float kPausePollDelay = 0.002f;

// P: the ball stands still with "PAUSED" in the strip until P again. Only
// R, Esc, the level info keys and H act meanwhile, so the marker never moves
// between two ticks; clicks are dropped.
TickEnd Pause(Game& game, BallState& state, RunView& view, KeySource& keys) {
  Screen& s = game.screen;
  ScreenReads reads(s, keys);
  DrawStripNote(s, "PAUSED");
  TickEnd end = TickEnd::kGoOn;
  for (;;) {
    if (game.runKeys && game.runKeys->WindowKeysUsedUp()) break;
    PointerEvent event;
    while (s.PollPointer(event)) {
    }
    const std::string key = s.PollKey();
    if (key.empty()) {
      s.Delay(kPausePollDelay);
      continue;
    }
    if (IsLetter(key, 'P')) break;
    if (IsLetter(key, 'R')) {
      end = TickEnd::kRestart;
      break;
    }
    if (IsKey(key, key::kEsc)) {
      ApplyAction(state, &view, Action::kEsc);
      break;
    }
    if (IsLevelInfoKey(key)) {
      ShowRunLevelInfo(game);
      DrawStripNote(s, "PAUSED");
    } else if (IsLetter(key, 'H')) {
      ShowHint(game, state, keys);
      DrawStripNote(s, "PAUSED");
    }
  }
  DrawStripNote(s, "");
  return end;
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

TickEnd PlayTick(Game& game, BallState& state, RunView& view) {
  TickControls(state, &view);

  // One key per tick: keys typed faster than the ticks are lost, not queued.
  // The run's key source, when set, is asked instead (a recording or a
  // replay).
  const std::string key = game.runKeys ? game.runKeys->TickKey(game, state) : LiveTickKey(game, state);
  if (key.empty()) return TickEnd::kGoOn;

  // The keys of the windows this tick opens.
  PlatformKeys platformKeys(game.screen.platform);
  KeySource& windowKeys = game.runKeys ? game.runKeys->WindowKeys() : platformKeys;

  if (IsLevelInfoKey(key)) {
    ShowRunLevelInfo(game);
  } else if (IsLetter(key, 'R')) {
    return TickEnd::kRestart;
  } else if (IsLetter(key, 'P')) {
    return Pause(game, state, view, windowKeys);
  } else if (IsLetter(key, 'F')) {
    game.fastPlay = !game.fastPlay;
  } else if (IsLetter(key, 'H')) {
    ShowHint(game, state, windowKeys);
  } else {
    ApplyAction(state, &view, ActionOfKey(key));
  }
  return TickEnd::kGoOn;
}

}  // namespace morv
