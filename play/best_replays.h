// The replays of a level's ten best: a run that enters the table keeps its
// replay beside it, in the data folder's replays/NAME/, with an index that
// names each entry's place, player name, score and replay file:
//
//   morvantile best replays 1
//   level: LEVEL1 6cef33
//   1 3.mvr 38 Ann Example
//   2 - 45 Bob
//
// The files are numbered (1.mvr, 2.mvr, ...), never named after a player. The
// index follows the High Score file: ScoreRun rewrites it right after a
// successful write of the table (an entry pushed out loses its replay, an
// emptied table loses them all), and an index of another level, or of a
// table that was dropped, counts as none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "play/high_scores.h"
#include "play/replay.h"

namespace morv {

struct BestReplay {
  std::string name;
  std::int32_t score = 0;
  std::string file;  // "1.mvr", ...; "" when the entry has no replay
  bool operator==(const BestReplay&) const = default;
};
using BestReplays = std::vector<BestReplay>;

// Any index the game writes is far smaller.
inline constexpr std::size_t kMaxBestReplaysIndexSize = 16 * 1024;

// dataDir/replays/NAME; "" for a level without a file name.
std::string BestReplaysFolder(const std::string& dataDir, const std::string& fileName);

// The index of the level saved as fileName with this fingerprint, in the
// order of its places, for the table as it was read: entries whose name and
// score the table does not hold are left out. Empty when there is no
// index, it is damaged or it belongs to another level or fingerprint.
BestReplays ReadBestReplays(const std::string& dataDir, const std::string& fileName, std::uint32_t fingerprint,
                            const HighScoreTable& table);

// After the table was written: the index for the table's first ten entries,
// each keeping the replay it had in before (matched by name and score), the
// entry at newPlace (1..10, 0 for none) taking replay. Then the replay files
// no entry keeps any more are removed. Nothing changes when the index
// cannot be written, except that a new replay file is removed again.
void KeepBestReplays(const std::string& dataDir, const std::string& fileName, std::uint32_t fingerprint,
                     const HighScoreTable& table, const BestReplays& before, int newPlace, const Replay* replay);

// Removes every replay kept for the level saved as fileName, and its index
// (the level itself is gone). True when none of them is left.
bool DropBestReplays(const std::string& dataDir, const std::string& fileName);

// The replays kept with the table of the level saved as from go along when
// it is saved as to instead (a rename): those that table holds are copied
// into to's folder with an index for to, whatever to kept before is
// dropped, and from's are removed.
void MoveBestReplays(const std::string& dataDir, const std::string& from, const std::string& to,
                     std::uint32_t fingerprint, const HighScoreTable& table);

}  // namespace morv
