// The player's progress: a small text file in the data folder that keeps,
// for every level played, the best score reached, whether it was solved,
// solved at par or better, and whether a run of it used a hint. A level is
// known by its fingerprint (the one its table of best scores records), so a
// level that changed starts afresh. The file also names the level played
// last, so the level list can open after it.
//
//   morvantile progress 1
//   last: ba0911
//   ba0911 24 solved par
//   6cef33 - hinted
//
// Each level line: the fingerprint in 6 hexadecimal digits, the best score
// ("-" for none) and then, in this order, any of "solved", "par" and
// "hinted". The file is read as any outside input: a size limit, every line
// checked, and a file that does not read is moved aside, never written over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace morv {

// A file the game writes holds one line per level played; this leaves room
// for some thousands of them.
inline constexpr std::size_t kMaxProgressSize = 64 * 1024;
inline constexpr const char* kProgressVersionLine = "morvantile progress 1";
inline constexpr const char* kProgressFileName = "progress.txt";

struct LevelProgress {
  std::int32_t best = -1;  // the lowest score of a solved run; -1 for none
  bool solved = false;
  bool solvedAtPar = false;
  bool hinted = false;  // some run of the level used a hint
  bool operator==(const LevelProgress&) const = default;
};

struct Progress {
  std::map<std::uint32_t, LevelProgress> levels;  // by fingerprint
  // The fingerprint of the level played last, when hasLast is set.
  std::uint32_t last = 0;
  bool hasLast = false;
  bool operator==(const Progress&) const = default;

  // The level's entry, or an empty one.
  LevelProgress Of(std::uint32_t fingerprint) const;
  // Takes in what another copy of the file knows: the better best, and
  // every mark either has. The last level stays this one's when it has one.
  void Merge(const Progress& other);
};

std::string FormatProgress(const Progress& progress);

// Reads the text; false with error naming the line ("line 3: ...") and
// progress untouched when anything is wrong: another version, a line that
// is not a level line, a fingerprint twice, a number out of range, marks
// out of order or repeated, "solved" missing beside a best or "par".
bool ParseProgress(const std::string& text, Progress& progress, std::string& error);

// dataDir/progress.txt.
std::string ProgressPath(const std::string& dataDir);

// How the file stood when it was read.
struct ProgressFile {
  Progress progress;
  // The file may be written: it was read, or there was none. False when
  // something stands there that could not be read and could not be moved
  // aside (a folder, a device): then nothing is ever written over it.
  bool writable = true;
  // One line for the player when the file was damaged or could not be
  // used; "" otherwise.
  std::string message;
};

// Reads dataDir/progress.txt. A file that is damaged (or too large, or
// unreadable) is moved aside as progress.txt.damaged (or .damaged-2 and so
// on up to -9) and the progress begins afresh, with one message saying so.
ProgressFile ReadProgressFile(const std::string& dataDir);

// Writes progress into dataDir/progress.txt, first taking in what the file
// holds now (another copy of the game may have written it meanwhile), so a
// write never loses a mark. A file that has been damaged since is moved
// aside first, with message set. False when nothing was written.
bool WriteProgressFile(const std::string& dataDir, Progress& progress, std::string& message);

}  // namespace morv
