#include "world/world_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/files.h"

namespace morv {

using namespace world_format;

namespace {

// The start marker written in place of the ball start's tile, and back.
char StartMarker(char tileUnderBall) {
  switch (tileUnderBall) {
    case tile::kValveLeft: return ',';
    case tile::kValveRight: return '.';
    default: return '*';  // empty (the editor keeps the ball on a start tile)
  }
}

bool IsStartMarker(char c) { return c == '*' || c == ',' || c == '.'; }

char TileUnderMarker(char marker) {
  // The marker's place in ",.*" picks the tile at the same place of "<> ".
  return kStartTiles[std::strchr(",.*", marker) - ",.*"];
}

// Bytes written front to back, with the run key and the checksum.
struct Writer {
  std::vector<std::uint8_t> bytes;
  std::uint8_t key = 0;
  std::uint16_t sum = 0;

  void Plain(std::uint8_t b) { bytes.push_back(b); }
  void Add(unsigned v) { sum = static_cast<std::uint16_t>(sum + v); }

  void Run(char c, int n) {
    std::uint8_t v = static_cast<std::uint8_t>(n == 1 ? (c | 0x80) : c);
    Add(v);
    Add(static_cast<unsigned>(n));
    Plain(v ^ key);
    if (n > 1) Plain(static_cast<std::uint8_t>(n) ^ key);
    key = static_cast<std::uint8_t>(key + n);
  }
};

// Bytes read front to back; reading past the end fails instead of going on.
struct Reader {
  const std::vector<std::uint8_t>& bytes;
  std::size_t pos = 0;

  bool Next(std::uint8_t& b) {
    if (pos >= bytes.size()) return false;
    b = bytes[pos++];
    return true;
  }
};

}  // namespace

const char* LoadWorldMessage(LoadResult result) {
  switch (result) {
    case kNoSuchFile: return "File doesn't exist!";
    case kWrongSize: return "File size doesn't match!";
    case kCorrupted: return "Sorry, the world file is corrupted!";
    case kNeedsNewerVersion: return "File needs a newer version!";
    default: return "";
  }
}

const char* SaveWorldMessage(SaveResult result) { return result == kCannotWrite ? "Can't write to file!" : ""; }

std::vector<std::uint8_t> EncodeWorld(const Level& level, std::uint8_t seed) {
  Writer w;
  for (const char* t = kVersionTag; *t; ++t) w.Plain(static_cast<std::uint8_t>(*t));
  w.key = seed;
  w.Plain(seed ^ kSeedMask);

  // The interior in reading order, cut into runs of at most 255 equal cells.
  char runChar = 0;
  int runLength = 0;
  for (int y = kInteriorTop; y <= kInteriorBottom; ++y)
    for (int x = kInteriorLeft; x <= kInteriorRight; ++x) {
      char c = level.At(x, y);
      if (level.ballStart == Cell{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)}) c = StartMarker(c);
      if (runLength > 0 && (c != runChar || runLength == kMaxRun)) {
        w.Run(runChar, runLength);
        runLength = 0;
      }
      runChar = c;
      ++runLength;
    }
  w.Run(runChar, runLength);

  for (int k = 1; k <= 3; ++k) {
    auto stock = static_cast<std::uint8_t>(level.commandStock[k]);
    auto cost = static_cast<std::uint8_t>(level.commandCost[k]);
    w.Add(stock);
    w.Add(cost);
    w.Plain(stock ^ kStockMask);
    w.Plain(cost ^ kCostMask);
  }
  auto timeCost = static_cast<std::uint8_t>(level.timeCost);
  w.Add(timeCost);
  w.Plain(timeCost ^ kTimeCostMask);

  auto directions = static_cast<std::uint8_t>((level.horizontalDirection == 1 ? 1 : 0) +
                                              (level.verticalDirection == 1 ? 2 : 0) + 4 * (level.fallLimit & 31));
  w.Plain(directions);
  w.Add(directions);

  std::size_t titleLength = std::min<std::size_t>(level.title.size(), kMaxTitle);
  for (std::size_t i = 0; i < titleLength; ++i) {
    auto c = static_cast<std::uint8_t>(level.title[i]);
    w.Plain(c ^ w.key);
    w.Add(c);
    w.key = static_cast<std::uint8_t>(w.key + kTitleStep);
  }
  if (titleLength < static_cast<std::size_t>(kMaxTitle)) w.Plain(w.key);

  auto squareX = static_cast<std::uint8_t>(level.initialSquare.x);
  auto squareY = static_cast<std::uint8_t>(level.initialSquare.y);
  w.Add(squareX + kSquareYWeight * squareY);
  std::uint16_t checksum = w.sum ^ kChecksumMask;
  w.Plain(static_cast<std::uint8_t>(checksum >> 8));
  w.Plain(static_cast<std::uint8_t>(checksum & 0xFF));
  w.Plain(squareX ^ w.key);
  w.Plain(squareY ^ w.key);

  // The emptiest levels (an empty interior with the start near the top
  // left and a title of 0 or 1 characters) take 28 to 30 bytes, below the
  // smallest size the reader accepts. The reader ignores what follows the
  // initial square, so such a file is padded to that size, with bytes that
  // come from the seed: the same seed always gives the same file.
  std::uint8_t pad = seed;
  while (w.bytes.size() < kMinSize) {
    pad = static_cast<std::uint8_t>(pad * 37 + 101);
    w.Plain(pad);
  }
  return w.bytes;
}

LoadResult DecodeWorld(const std::vector<std::uint8_t>& bytes, Level& level) {
  if (bytes.size() < kMinSize || bytes.size() > kMaxSize) return kWrongSize;
  if (std::memcmp(bytes.data(), kVersionTag, 4) != 0) return kWrongSize;

  // Decode into a copy so that a refused file leaves the level as it was.
  Level out = level;
  Reader r{bytes, 5};
  std::uint8_t b = 0;
  std::uint8_t key = bytes[4] ^ kSeedMask;  // the size check guarantees the seed byte
  std::uint16_t sum = 0;
  auto add = [&sum](unsigned v) { sum = static_cast<std::uint16_t>(sum + v); };

  // The ball start is the file's alone: (0, 0) unless the grid holds a
  // start marker. One left from the level before would run a ball the
  // level does not have, and the next save would write its marker over
  // whatever tile lies there.
  out.ballStart = {0, 0};
  // A code that is no tile is told apart from corruption by the checksum,
  // so the grid is read to its end either way.
  bool unknownTile = false;
  int x = kInteriorLeft, y = kInteriorTop;
  int n = 0;
  while (y <= kInteriorBottom) {
    if (!r.Next(b)) return kCorrupted;
    std::uint8_t v = b ^ key;
    add(v);
    char c;
    if (v & 0x80) {
      n = 1;
      c = static_cast<char>(v & 0x7F);
    } else {
      c = static_cast<char>(v);
      if (!r.Next(b)) return kCorrupted;
      n = b ^ key;
    }
    key = static_cast<std::uint8_t>(key + n);
    add(static_cast<unsigned>(n));
    // Anything but a tile or a start marker would reach the painters and
    // the ball engine, which know only the tiles: such a level is never
    // loaded.
    if (!IsTile(c) && !IsStartMarker(c)) unknownTile = true;
    for (; y <= kInteriorBottom && n > 0; --n) {
      char cell = c;
      if (IsStartMarker(c)) {
        out.ballStart = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
        cell = TileUnderMarker(c);
      }
      out.Set(x, y, cell);
      if (++x > kInteriorRight) {
        x = kInteriorLeft;
        ++y;
      }
    }
  }
  if (n > 0) return kCorrupted;  // the last run overruns the interior

  for (int k = 1; k <= 3; ++k) {
    if (!r.Next(b)) return kCorrupted;
    out.commandStock[k] = b ^ kStockMask;
    if (!r.Next(b)) return kCorrupted;
    out.commandCost[k] = b ^ kCostMask;
    add(static_cast<unsigned>(out.commandStock[k]));
    add(static_cast<unsigned>(out.commandCost[k]));
    if (out.commandCost[k] > kMaxCost) return kCorrupted;
  }
  if (!r.Next(b)) return kCorrupted;
  out.timeCost = b ^ kTimeCostMask;
  add(static_cast<unsigned>(out.timeCost));
  if (out.timeCost > kMaxCost) return kCorrupted;

  if (!r.Next(b)) return kCorrupted;
  add(b);
  out.horizontalDirection = (b & 1) ? 1 : -1;
  out.verticalDirection = (b & 2) ? 1 : -1;
  out.fallLimit = (b >> 2) & 31;
  if (out.fallLimit > kMaxFallLimit) return kCorrupted;

  out.title.clear();
  for (int i = 0; i < kMaxTitle; ++i) {
    if (!r.Next(b)) return kCorrupted;
    std::uint8_t c = b ^ key;
    if (c == 0) break;  // the terminator
    if (c < 32 || c > 126) return kCorrupted;
    add(c);
    out.title += static_cast<char>(c);
    key = static_cast<std::uint8_t>(key + kTitleStep);
  }

  std::uint8_t high, low, squareX, squareY;
  if (!r.Next(high) || !r.Next(low) || !r.Next(squareX) || !r.Next(squareY)) return kCorrupted;
  squareX ^= key;
  squareY ^= key;
  add(squareX + kSquareYWeight * squareY);
  bool checksumMatches = (sum ^ kChecksumMask) == high * 256 + low;
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
  // The fuzzer would almost never guess a checksum; letting a wrong one pass
  // lets it reach every check behind it. The tests cover the checksum.
  checksumMatches = true;
#endif
  if (!checksumMatches) return kCorrupted;
  if (squareX < kInteriorLeft || squareX > kInteriorRight || squareY < kInteriorTop || squareY > kInteriorBottom)
    return kCorrupted;
  out.initialSquare = {squareX, squareY};
  if (unknownTile) return kNeedsNewerVersion;

  level = out;
  return kLoaded;
}

LoadResult LoadWorld(Level& level, std::int16_t& programFlags, const std::string& path) {
  programFlags &= ~kFileError;
  // At most one byte more than the largest world file is read: enough to
  // tell that a file is too long without reading a huge one whole.
  std::string bytes;
  switch (ReadFile(path, kMaxSize, bytes)) {
    case ReadResult::kRead: break;
    case ReadResult::kTooLarge: return kWrongSize;
    case ReadResult::kFailed: programFlags |= kFileError; return kCorrupted;
    default: programFlags |= kFileError; return kNoSuchFile;  // only a regular file can be opened
  }
  return DecodeWorld(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), level);
}

std::string WorldFileBytes(const Level& level, Random& random) {
  auto seed = static_cast<std::uint8_t>(std::floor(random.Next() * 256));
  std::vector<std::uint8_t> bytes = EncodeWorld(level, seed);
  return std::string(bytes.begin(), bytes.end());
}

SaveResult SaveWorld(const Level& level, std::int16_t& programFlags, Random& random, const std::string& path,
                     bool overwrite) {
  // Whether the file exists is asked of the folder, not by opening the file:
  // an existing file that cannot be read must not be replaced unasked.
  if (FileExists(path) && !overwrite) return kFileExists;

  std::string bytes = WorldFileBytes(level, random);
  programFlags &= ~kFileError;
  // Without overwrite the file is made only if the name is still free when
  // it is put there: of two programs saving one name at once, one gets it.
  NewFileResult result = overwrite ? (WriteFile(path, bytes) ? NewFileResult::kWritten : NewFileResult::kFailed)
                                   : WriteNewFile(path, bytes);
  if (result == NewFileResult::kExists) return kFileExists;
  if (result == NewFileResult::kFailed) {
    programFlags |= kFileError;
    return kCannotWrite;
  }
  return kSaved;
}

}  // namespace morv
