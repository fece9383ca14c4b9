// Replays: a small text file that reproduces one run exactly. It holds the
// level as the run found it (so it plays even when the level's file has
// changed since or is gone), the block clock and the random generator's
// state at the start, the keys the run acted on, tick by tick, and the
// result the run gave. docs/replay-format.md describes the format line by
// line. This module reads and writes the text; play/replay_run.h records
// and plays runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "world/level.h"

namespace morv {

// A typical run takes far less than 4 KB; this is a bound for hostile files
// and leaves room for some hours of play.
inline constexpr std::size_t kMaxReplaySize = 1 << 20;

inline constexpr const char* kReplayVersionLine = "morvantile replay 1";
inline constexpr const char* kDoneMessage = "You have done it!";
inline constexpr const char* kDeadMessage = "You are dead.";
// A run that R ended shows no closing message; the file says "none".
inline constexpr const char* kGaveUpMessage = "";

// Far more ticks than any time unit takes: two falls of 27 cells at 3
// frames a cell, a step of 34 frames, and a wait while blocks drop past the
// cell ahead at one cell every 4 ticks. A run of T time units is over within
// (T + 1) times this many ticks, so a replay's keys lie below that tick; a
// count of kMaxTimeUnits (where the count stops) bounds them the same way.
inline constexpr std::int64_t kMaxTicksPerTimeUnit = 1000;
inline constexpr std::int64_t KeyTickLimit(std::int16_t timeUnits) { return (timeUnits + 1) * kMaxTicksPerTimeUnit; }

// A key that one tick of the run acted on.
struct ReplayKey {
  // The tick's index in the run: 0 for the first call of PlayTick.
  std::int64_t tick = 0;
  std::string key;  // a key code as the keyboard poll gives it
  // When the key opened the level info window: the keys its button acted
  // on, in order (the last one closes it).
  std::vector<std::string> windowKeys;
  bool operator==(const ReplayKey&) const = default;
};

struct Replay {
  // The level's world file name (without ".MVT", "" for none) and its
  // fingerprint, which match it with a table of best scores.
  std::string fileName;
  std::uint32_t fingerprint = 0;
  std::int16_t blockClock = 0;    // 0..59, as the run started
  std::uint64_t randomState = 0;  // the generator's state as the run started
  Level level;                    // as the run started, its ball start set
  std::vector<ReplayKey> keys;    // in order of their ticks, one per tick at most
  // The result: the closing message (kDoneMessage, kDeadMessage, or
  // kGaveUpMessage for a run that R ended), the
  // time units counted and the score (-1 for none: a death, Esc, or a score
  // beyond the table's limit).
  std::string message;
  std::int16_t timeUnits = 0;
  std::int32_t score = -1;
  bool operator==(const Replay&) const = default;
};

// The replay's text. The level must be one that a text level can hold (see
// CanWriteReplay).
std::string FormatReplay(const Replay& replay);

// True when the replay can be written so that ParseReplay reads it back to
// the same replay: its level survives the text level form (a title or a
// setting of a damaged world file may not), its file name is one the data
// folder can hold, and its keys and result are in range.
bool CanWriteReplay(const Replay& replay);

// Reads a replay. On success the replay holds it and the result is true; on
// failure the replay is left as it was, the result is false and error says
// what is wrong, with its line ("line 40: ..."). Refused: a text longer
// than kMaxReplaySize, another version, a level that does not read or has
// no ball start, a fingerprint that is not its level's, keys out of order,
// a result that does not fit together, a key at or past the tick its time
// units allow (KeyTickLimit), and anything after the score line.
bool ParseReplay(const std::string& text, Replay& replay, std::string& error);

}  // namespace morv
