// The High Score file and the table it holds: each level keeps its ten best
// (lowest) scores in NAME.HS beside NAME.MVT. The file is fixed 34-byte
// records: a header with the level's file name and a fingerprint of the
// level under a running key, then one record per entry with the name stored
// back to front under keys taken from the header and the score combined
// with a random scoreKey. A table whose file name or fingerprint does not
// match the level is dropped. This module works on bytes in memory and on
// the table; ScoreRun (play/score_run.h) adds the file and the screen.
// docs/high-score-format.md describes the format byte by byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/random.h"
#include "world/level.h"

namespace morv {

// Constants of the format: reader and writer share them, and every table a
// player has ever earned depends on them, so they never change.
namespace high_score_format {
inline constexpr std::size_t kRecordSize = 34;
inline constexpr std::size_t kNameSize = 30;  // the name field; the score field follows
inline constexpr int kMaxEntries = 10;
// The header and ten entries: the reader never looks further into a file.
inline constexpr std::size_t kReadSize = kRecordSize * (kMaxEntries + 1);
// The header holds the file name, its zero byte and three fingerprint bytes.
inline constexpr std::size_t kMaxFileName = kNameSize - 5;
inline constexpr std::uint8_t kKeyStep = 13;  // s: the running key advances by 13 per byte
// Fingerprint weights. Interior cell (x, y) weighs its place in reading
// order, 40 * (y - 2) + (x - 1), i.e. 1 to 1120; the settings have weights
// of their own, all distinct. Every weight times any change of one value
// stays below 2^24, so a change of any one cell or setting always changes
// the 24-bit fingerprint.
inline constexpr std::array<std::uint32_t, 4> kStockWeight{0, 2003, 2011, 2017};  // [1..3]
inline constexpr std::array<std::uint32_t, 4> kCostWeight{0, 2027, 2029, 2039};   // [1..3]
inline constexpr std::uint32_t kStartColumnWeight = 2053;
inline constexpr std::uint32_t kStartRowWeight = 2063;
inline constexpr std::uint32_t kFallLimitWeight = 2069;
inline constexpr std::uint32_t kDirectionWeight = 2081;
inline constexpr std::uint32_t kFingerprintMask = 0xFFFFFF;
}  // namespace high_score_format

// Any High Score file the game writes is far smaller; a larger one is read
// no further and its table counts as damaged.
inline constexpr std::size_t kMaxHighScoreFileSize = 64 * 1024;

// Scores above this are refused ("Your score crossed infinity of score
// tracker."); a stored table never holds one.
inline constexpr std::int32_t kMaxScore = 99'999'999;

struct HighScoreEntry {
  std::string name;  // 0 to 30 printable characters
  std::int32_t score = 0;
  bool operator==(const HighScoreEntry&) const = default;
};

// In ascending order of score: entry 1 is the best. Ten entries at most,
// briefly eleven after a score was placed into a full table.
using HighScoreTable = std::vector<HighScoreEntry>;

// What the commands of a level state are worth: every command in stock and
// every command cell on the board at its kind's cost.
std::int32_t CommandValue(const Level& level);

// The 24-bit fingerprint of the level's contents: the interior, the stock
// and costs, the ball start, the fall limit, the directions and the time
// cost. The title and the initial square are left out, so changing only
// them keeps the level's table.
std::uint32_t LevelFingerprint(const Level& level);

// Why a file's bytes gave the table they did.
enum class TableSource {
  kStored,        // the file's own table for this level
  kNoTable,       // a new or empty file: the header is all zero bytes
  kOtherLevel,    // the header names another world file
  kLevelChanged,  // the level's contents differ from those the table was earned on
  kDamaged,       // the header or an entry does not decode
};

struct DecodedTable {
  TableSource source = TableSource::kNoTable;
  HighScoreTable table;  // empty unless source is kStored
  // What a header that decodes says: the world file's name (without ".MVT")
  // and the fingerprint of the level the table was earned on.
  std::string storedName;
  std::uint32_t storedFingerprint = 0;
};

// Reads a High Score file's bytes for the level saved as fileName with the
// given fingerprint. Any bytes are accepted: a file shorter than a record
// reads as zero bytes past its end, bytes past the eleventh record are never
// looked at. Besides a header that does not decode, a table counts as
// damaged when the stored file name or an entry's name holds a character
// outside 32..126 or the scores are not in ascending order within
// 0..kMaxScore: the game could not show it, and the game never writes one.
DecodedTable DecodeHighScores(const std::vector<std::uint8_t>& bytes, const std::string& fileName,
                              std::uint32_t fingerprint);

// The file's bytes for the first ten entries of the table (the entry that a
// placed score pushed out of a full table is dropped): the header and one
// record per entry, nothing after the last. keyByte, the header's filler
// bytes and scoreKey are drawn from random in that order, so the bytes
// differ on every write. fileName must hold at most kMaxFileName characters
// (world file names hold 8) and names 30; otherwise the result is empty.
std::vector<std::uint8_t> EncodeHighScores(const HighScoreTable& table, const std::string& fileName,
                                           std::uint32_t fingerprint, Random& random);

// The place a score earns: the first entry whose score is greater than or
// equal to it (a new score goes ahead of an equal one), or one past the
// last. 0 when the score earns none: it is negative, or ten better scores
// fill the table. Otherwise an entry with an empty name and the score is
// inserted at that place, which is returned (1..10).
int PlaceScore(HighScoreTable& table, std::int32_t score);

// The first entry (1..n) with this name; 0 for none. An empty name matches
// nothing.
int FindName(const HighScoreTable& table, const std::string& name);

// A number as the game's messages show it: a space before a number that is
// not negative, "-" before one that is (" 123", "-1").
std::string NumberText(std::int32_t number);

}  // namespace morv
