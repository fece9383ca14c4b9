// The world file: a level on disk as 31 to 1167 bytes of coded data. The
// version tag "V201", a random key seed, the interior as run-length coded
// cells, the settings, the title and the initial square, nearly every byte
// combined by exclusive-or with a fixed mask or the advancing run key, and a
// 16-bit checksum over the content. EncodeWorld and DecodeWorld work on bytes
// in memory; LoadWorld and SaveWorld add the file on disk, with the result
// codes that the main menu turns into messages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/random.h"
#include "world/level.h"

namespace morv {

// Constants of the format: reader and writer share them, and every world
// file ever written depends on them, so they never change.
namespace world_format {
inline constexpr char kVersionTag[] = "V201";
inline constexpr std::uint8_t kSeedMask = 0x5A;         // mask A: the key seed
inline constexpr std::uint8_t kStockMask = 0xC3;        // mask B: command stock
inline constexpr std::uint8_t kCostMask = 0x96;         // mask C: command cost
inline constexpr std::uint8_t kTimeCostMask = 0x3C;     // mask D: time cost
inline constexpr std::uint16_t kChecksumMask = 0xA5E1;  // mask E: the checksum
inline constexpr std::uint8_t kTitleStep = 0x1D;        // run key step per title character
inline constexpr std::uint16_t kSquareYWeight = 7;      // weight of initialSquare y in the sum
inline constexpr int kMaxRun = 255;
inline constexpr std::size_t kMinSize = 31;    // the tag and 27 bytes
inline constexpr std::size_t kMaxSize = 1167;  // every run one cell, a 30-character title
}  // namespace world_format

// Result codes of LoadWorld and DecodeWorld.
enum LoadResult : int {
  kLoaded = 0,
  kNoSuchFile = 1,  // "File doesn't exist!"
  kWrongSize = 2,   // size outside 31..1167 or no version tag: "File size doesn't match!"
  kCorrupted = 3,   // "Sorry, the world file is corrupted!"
  // A sound file (its checksum is right) with a tile code this build does
  // not know, written by a later version: "File needs a newer version!"
  kNeedsNewerVersion = 4,
};

// Result codes of SaveWorld.
enum SaveResult : int {
  kSaved = 0,
  kFileExists = 1,   // overwrite was false: "Overwrite original file?"
  kCannotWrite = 2,  // "Can't write to file!"
};

// The message that the main menu shows for a LoadWorld result above 0.
const char* LoadWorldMessage(LoadResult result);
// The message for SaveWorld result 2 ("Can't write to file!"); result 1 is a
// question, asked by the menu.
const char* SaveWorldMessage(SaveResult result);

// The bytes of the world file for the level, with the given key seed: at
// least 31 bytes, so that every file written loads again (the emptiest
// levels are padded with bytes that depend only on the seed). The level's
// values must lie in their ranges (the editor and the text level reader
// keep them so).
std::vector<std::uint8_t> EncodeWorld(const Level& level, std::uint8_t seed);

// Reads world file bytes into the level: kLoaded, kWrongSize, kCorrupted or
// kNeedsNewerVersion. Besides the format's own checks (size, tag, run
// overrun, checksum), a file that ends early or carries a setting outside
// the level's ranges is kCorrupted. A grid code that is no tile of the
// tile table is kNeedsNewerVersion when the checksum is right (a later
// version wrote it) and kCorrupted when it is not. On any failure the level
// is left exactly as it was. The border cells are never written, and the
// ball start is where the grid's start marker is, or (0, 0) without one.
// Bytes after the initial square are ignored.
LoadResult DecodeWorld(const std::vector<std::uint8_t>& bytes, Level& level);

// Loads the world file at path (complete, with ".MVT"): kLoaded,
// kNoSuchFile (the file cannot be opened for reading), kWrongSize,
// kCorrupted or kNeedsNewerVersion. fileError is cleared before the open and set when it fails.
LoadResult LoadWorld(Level& level, std::int16_t& programFlags, const std::string& path);

// The bytes of a world file of the level, with the key seed
// floor(random.Next() * 256).
std::string WorldFileBytes(const Level& level, Random& random);

// Writes the level (WorldFileBytes) to path: kSaved, kFileExists (the file
// exists and overwrite is false; nothing written) or kCannotWrite. The file
// is written with WriteFile (base/files.h), or without overwrite with
// WriteNewFile, which never replaces a file that appeared meanwhile: a
// failed save leaves the old file as it was, a write-protected file is not
// replaced. fileError is cleared before the
// write and set when any step of it fails.
SaveResult SaveWorld(const Level& level, std::int16_t& programFlags, Random& random, const std::string& path,
                     bool overwrite);

}  // namespace morv
