// Recording runs and playing replays back. A run is recorded at the level
// where the game acts on its keys: the key each tick took (PlayTick) and
// the keys the level info window's button took, nothing the game threw
// away. Playback feeds the same keys to the same places, so the run goes
// exactly as it went, picture and all; the keyboard then only watches for
// the viewer's Esc.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "play/replay.h"
#include "state/game.h"

namespace morv {

// Plays the level in memory as PlayLevel does, recording the run into
// replay (its start, its keys and its result), and keeps the replay as the
// last one: in the data folder (LastReplayPath; not for a level that came
// from a shared link, whose runs write nothing there) and in
// game.recordPath when that is set. Returns what PlayLevel returned.
std::int16_t PlayRecorded(Game& game, Replay& replay);

// dataDir/replays/last.mvr: where the last run's replay is kept.
std::string LastReplayPath(const std::string& dataDir);

// Writes the replay as a file, as every file is written (platform/files.h).
// False when it cannot be written (or its level cannot be held by one).
bool WriteReplay(const std::string& path, const Replay& replay);

// Reads a replay file: false with the reason in error (the file's own
// problem or the line that is wrong), the replay untouched.
bool ReadReplay(const std::string& path, Replay& replay, std::string& error);

// What a replay gave when it was played.
struct ReplayOutcome {
  std::int16_t result = -1;  // as PlayLevel returned it
  std::string message;
  std::int16_t timeUnits = 0;
  std::int32_t score = -1;
  // "" when the run used its keys exactly as recorded; otherwise what did
  // not fit (a window that needed more keys, keys no tick took).
  std::string problem;
  // The run went on so long after the replay's keys and recorded time that
  // it was stopped, before its closing message.
  bool overran = false;

  // True when the run gave the replay's own result with its keys.
  bool Matches(const Replay& replay) const;
};

// Plays the replay: the game's level, file name, block clock and generator
// are set from it and the run goes with its keys, up to and including the
// closing message's "Ok", which the screen's keys answer. watch, when set,
// runs at every tick (to see the viewer's keys; it may throw ProgramExit to
// end the replay). Leaves the level as the run left it.
ReplayOutcome PlayReplay(Game& game, const Replay& replay, const std::function<void()>& watch);

}  // namespace morv
