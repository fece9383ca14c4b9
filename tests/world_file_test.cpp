#include "world/world_file.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <utility>

#include "test_support.h"
#include "world/bundled_levels.h"
#include "world/text_level.h"

namespace morv {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The interior empty, the ball start on the first interior cell.
Level EmptyWithBall(const std::string& title = "") {
  Level level;
  level.ballStart = {2, 2};
  level.title = title;
  return level;
}

// Every interior cell differs from the one before it in reading order, so
// every run is one cell long; the ball starts on an empty cell.
Level AllRunsOneCell() {
  // Seventeen tiles: fourteen characters and the codes 0, 1 and 2. The array also holds the
  // literal's closing zero, which the "% 17" below leaves out; counting it would shift the
  // pattern.
  static const char tiles[] = " WVMBSRITUEF<>\0\1\2";
  Level level;
  int i = 0;
  for (int y = kInteriorTop; y <= kInteriorBottom; ++y)
    for (int x = kInteriorLeft; x <= kInteriorRight; ++x) level.Set(x, y, tiles[i++ % 17]);
  level.ballStart = {2, 2};  // holds " "
  // Thirty characters is the longest title, written without a terminator. With the 1120 one-byte
  // runs this gives the largest file; the other values sit at or near the ends of their ranges.
  level.title = std::string(30, 'Q');
  level.initialSquare = {41, 29};
  level.horizontalDirection = -1;
  level.verticalDirection = -1;
  level.fallLimit = 27;
  level.commandStock = {0, 0, 128, 255};
  level.commandCost = {0, 100, 0, 55};
  level.timeCost = 100;
  return level;
}

Level FirstBundled() {
  Level level;
  std::string error;
  EXPECT_TRUE(ParseTextLevel(std::string(BundledLevels().at(0).text), level, error)) << error;
  return level;
}

// The grid runs of a world file as (decoded first byte's character, length),
// read the way the format defines them.
std::vector<std::pair<char, int>> Runs(const Bytes& bytes) {
  std::vector<std::pair<char, int>> runs;
  // The fifth byte is the seed under a fixed mask, and the seed is the first key.
  std::uint8_t key = bytes[4] ^ world_format::kSeedMask;
  std::size_t pos = 5;
  int cells = 0;
  while (cells < 1120) {
    // A set high bit marks a run of one cell with no length byte. Otherwise the length follows
    // under the same key. The key then grows by the length modulo 256: key 250 after a run of 255
    // becomes 249. The position is not checked against the end, so the input has to hold a
    // complete grid.
    std::uint8_t v = bytes[pos++] ^ key;
    int n = (v & 0x80) ? 1 : bytes[pos++] ^ key;
    runs.push_back({static_cast<char>(v & 0x7F), n});
    key = static_cast<std::uint8_t>(key + n);
    cells += n;
  }
  return runs;
}

// Decodes into a level that a reader could not produce by accident and
// checks that a refusal leaves it exactly as it was.
int Decode(const Bytes& bytes, Level* loaded = nullptr) {
  // The title and the single 'M' at (30, 20) are there so that even a partly written level differs
  // from this one.
  Level before = EmptyWithBall("untouched");
  before.Set(30, 20, 'M');
  Level level = before;
  LoadResult result = DecodeWorld(bytes, level);
  if (result != kLoaded) {
    EXPECT_EQ(level, before) << "a refused file changed the level";
  }
  // Filled after a refusal too, and then holds the prepared level, so callers look at the result
  // first.
  if (loaded) *loaded = level;
  return result;
}

TEST(WorldFormat, SizesAtTheEdgesOfTheWindow) {
  // Tag 4, seed 1, runs 11, settings 8, terminator 1, checksum 2, square 2:
  // 29 bytes, padded to the 31 that the reader needs. The start one cell
  // further in needs one run more, a one-character title a byte more.
  for (Level tiny : {EmptyWithBall(), EmptyWithBall("A")}) {
    // Seed 0 is a valid seed like the others; it just makes the first key 0.
    Bytes bytes = EncodeWorld(tiny, 0);
    Level loaded;
    EXPECT_EQ(bytes.size(), 31u) << tiny.title;
    EXPECT_EQ(Decode(bytes, &loaded), kLoaded) << tiny.title;
    EXPECT_EQ(loaded, tiny);
    EXPECT_EQ(EncodeWorld(tiny, 0), bytes) << "the padding comes from the seed alone";
    EXPECT_NE(EncodeWorld(tiny, 1), bytes);
    // Without the padding the file is as short as ever, and refused.
    EXPECT_EQ(Decode(Bytes(bytes.begin(), bytes.begin() + 29 + tiny.title.size())), kWrongSize);
  }
  Level inner = EmptyWithBall();
  inner.ballStart = {3, 2};
  EXPECT_EQ(EncodeWorld(inner, 0).size(), 31u);
  // Without a marker the grid is 1120 blanks, four runs of 255 and one of 100, so 10 bytes where
  // the ball's level needs 11.
  Level empty;  // no start at all: 28 bytes before the padding
  EXPECT_EQ(EncodeWorld(empty, 4).size(), 31u);
  EXPECT_EQ(Decode(EncodeWorld(empty, 4)), kLoaded);

  // Two characters bring the file to 29 + 2 = 31 bytes, the smallest that needs no padding.
  Level titled = EmptyWithBall("AB"), loaded;
  Bytes smallest = EncodeWorld(titled, 77);
  EXPECT_EQ(smallest.size(), 31u);
  EXPECT_EQ(Decode(smallest, &loaded), kLoaded);
  EXPECT_EQ(loaded, titled);

  Level full = AllRunsOneCell();
  Bytes largest = EncodeWorld(full, 200);
  // Tag 4, seed 1, runs 1120, settings 8, title 30 without terminator, checksum 2 and square 2 add
  // up to 1167.
  EXPECT_EQ(largest.size(), 1167u);
  EXPECT_EQ(Decode(largest, &loaded), kLoaded);
  EXPECT_EQ(loaded, full);

  // One byte beyond the largest file and one below the smallest are both refused for their size,
  // before the content counts.
  Bytes tooLong = largest;
  tooLong.push_back(0);
  EXPECT_EQ(Decode(tooLong), kWrongSize);
  Bytes tooShort(smallest.begin(), smallest.end() - 1);
  EXPECT_EQ(Decode(tooShort), kWrongSize);
}

TEST(WorldFormat, WrongVersionTagInAnyPlace) {
  Bytes good = EncodeWorld(FirstBundled(), 5);
  for (int i = 0; i < 4; ++i) {
    Bytes bad = good;
    // A wrong tag shares its result with a wrong size; it is not reported as corruption.
    bad[i] ^= 0x20;
    EXPECT_EQ(Decode(bad), kWrongSize) << "byte " << i;
  }
}

TEST(WorldFormat, LongStretchesAreCutIntoRunsOf255) {
  Level level = EmptyWithBall();
  // A start of (0, 0) means none is set, so no marker breaks up the stretches counted below.
  level.ballStart = {0, 0};
  // 256 soil cells from (2, 2) on, then 510 blocks, then empty to the end.
  int cell = 0;
  for (int y = kInteriorTop; y <= kInteriorBottom; ++y)
    for (int x = kInteriorLeft; x <= kInteriorRight; ++x, ++cell)
      level.Set(x, y, cell < 256 ? 'S' : cell < 766 ? 'B' : ' ');
  // 256 splits into 255 and 1, 510 into twice 255, and the remaining 1120 - 766 = 354 into 255 and
  // 99. The leftover single cell takes the one-byte form.
  std::vector<std::pair<char, int>> expected = {{'S', 255}, {'S', 1}, {'B', 255}, {'B', 255}, {' ', 255}, {' ', 99}};
  EXPECT_EQ(Runs(EncodeWorld(level, 9)), expected);
}

// The reader has to stop by itself after thirty characters; if it looked for a terminator there,
// it would take the first checksum byte for one more character.
TEST(WorldFormat, TitleTerminatorOnlyBelowThirtyCharacters) {
  // 29 characters and a terminator take as many bytes as 30 without one.
  Level a = FirstBundled(), b = a, loaded;
  a.title = std::string(29, 'x');
  b.title = std::string(30, 'x');
  Bytes bytesA = EncodeWorld(a, 1), bytesB = EncodeWorld(b, 1);
  EXPECT_EQ(bytesA.size(), bytesB.size());
  EXPECT_EQ(Decode(bytesA, &loaded), kLoaded);
  EXPECT_EQ(loaded.title, a.title);
  EXPECT_EQ(Decode(bytesB, &loaded), kLoaded);
  EXPECT_EQ(loaded.title, b.title);
}

TEST(WorldFormat, BallStartComesBackOnItsTile) {
  // A grid cell has one code for both the ball and what lies under it, so the round trip has to
  // bring back the start and the tile together for each of these three.
  for (char under : {' ', '<', '>'}) {
    Level level = FirstBundled(), loaded;
    level.Set(level.ballStart.x, level.ballStart.y, ' ');
    level.ballStart = {17, 23};
    level.Set(17, 23, under);
    ASSERT_EQ(Decode(EncodeWorld(level, 31), &loaded), kLoaded);
    EXPECT_EQ(loaded.ballStart, (Cell{17, 23}));
    EXPECT_EQ(loaded.At(17, 23), under);
    EXPECT_EQ(loaded, level);
  }
}

TEST(WorldFormat, BallStartIsTheFilesAlone) {
  // A level in memory with a ball start elsewhere: after loading a file
  // without a marker the start is not set, after one with a marker it is
  // the marker's cell.
  Level noBall = FirstBundled();
  noBall.Set(noBall.ballStart.x, noBall.ballStart.y, ' ');
  noBall.ballStart = {0, 0};
  Level level = EmptyWithBall();
  level.ballStart = {5, 6};
  // Calls DecodeWorld directly because the level's previous start matters here and its state
  // carries over into the second load; the helper Decode would bring its own level.
  ASSERT_EQ(DecodeWorld(EncodeWorld(noBall, 3), level), kLoaded);
  EXPECT_EQ(level.ballStart, (Cell{0, 0}));
  EXPECT_EQ(level, noBall);
  ASSERT_EQ(DecodeWorld(EncodeWorld(FirstBundled(), 3), level), kLoaded);
  EXPECT_EQ(level.ballStart, FirstBundled().ballStart);
}

TEST(WorldFormat, ReaderNeverTouchesTheBorder) {
  Level level;
  // The border is not part of the file. Filling it with 'V' first shows whether loading writes
  // outside the interior, even with a blank.
  for (int x = 1; x <= kGridWidth; ++x) level.Set(x, 1, 'V'), level.Set(x, kGridHeight, 'V');
  for (int y = 1; y <= kGridHeight; ++y) level.Set(1, y, 'V'), level.Set(kGridWidth, y, 'V');
  Level expected = AllRunsOneCell();
  ASSERT_EQ(DecodeWorld(EncodeWorld(expected, 0), level), kLoaded);
  for (int x = 1; x <= kGridWidth; ++x) EXPECT_TRUE(level.At(x, 1) == 'V' && level.At(x, kGridHeight) == 'V');
  for (int y = 1; y <= kGridHeight; ++y) EXPECT_TRUE(level.At(1, y) == 'V' && level.At(kGridWidth, y) == 'V');
}

TEST(WorldFormat, OneChangedSettingsByteIsCorruption) {
  Level level = FirstBundled();
  Bytes good = EncodeWorld(level, 123);
  std::size_t gridEnd = 5;
  for (auto [c, n] : Runs(good)) gridEnd += n == 1 ? 1 : 2;
  std::vector<std::pair<const char*, std::size_t>> fields = {
      {"stock 1", gridEnd},
      {"cost 1", gridEnd + 1},
      {"stock 2", gridEnd + 2},
      {"cost 2", gridEnd + 3},
      {"stock 3", gridEnd + 4},
      {"cost 3", gridEnd + 5},
      {"time cost", gridEnd + 6},
      {"direction", gridEnd + 7},
      {"title", gridEnd + 8},
      {"checksum high", good.size() - 4},
      {"checksum low", good.size() - 3},
      {"square x", good.size() - 2},
      {"square y", good.size() - 1},
  };
  for (auto [name, at] : fields)
    for (std::uint8_t change : {0x01, 0x10, 0x80}) {
      Bytes bad = good;
      bad[at] ^= change;
      EXPECT_EQ(Decode(bad), kCorrupted) << name << " ^ " << int(change);
    }
}

TEST(WorldFormat, TruncatedFilesAreCorrupted) {
  Bytes good = EncodeWorld(FirstBundled(), 64);
  ASSERT_GT(good.size(), 60u);
  // Starts at the smallest permitted size, since shorter files would give kWrongSize. From there
  // up to one missing byte, the reader has to notice that the data ran out or does not add up.
  for (std::size_t size = world_format::kMinSize; size < good.size(); ++size)
    EXPECT_EQ(Decode(Bytes(good.begin(), good.begin() + size)), kCorrupted) << size << " bytes";
}

// A world file written field by field from the table of the format, with
// the grid given as runs: a second, independent writer.
Bytes HandMade(const std::vector<std::pair<char, int>>& runs, const Level& s, std::uint8_t seed) {
  using namespace world_format;
  // No padding is added at the end, so the result equals the writer's only for files that reach 31
  // bytes by themselves.
  Bytes out = {'V', '2', '0', '1', static_cast<std::uint8_t>(seed ^ kSeedMask)};
  std::uint8_t key = seed;
  unsigned sum = 0;
  for (auto [c, n] : runs) {
    // The sum takes the byte with its high bit, before the key is applied: a single 'S' adds 83 +
    // 128 + 1 = 212, a run of 255 of them 83 + 255 = 338.
    std::uint8_t v = static_cast<std::uint8_t>(n == 1 ? c | 0x80 : c);
    out.push_back(v ^ key);
    if (n != 1) out.push_back(static_cast<std::uint8_t>(n) ^ key);
    sum += v + n;
    key = static_cast<std::uint8_t>(key + n);
  }
  // The settings have fixed masks in place of the running key, so they look the same under every
  // seed. Entry 0 of both arrays is not stored.
  for (int k = 1; k <= 3; ++k) {
    out.push_back(static_cast<std::uint8_t>(s.commandStock[k] ^ kStockMask));
    out.push_back(static_cast<std::uint8_t>(s.commandCost[k] ^ kCostMask));
    sum += s.commandStock[k] + s.commandCost[k];
  }
  out.push_back(static_cast<std::uint8_t>(s.timeCost ^ kTimeCostMask));
  // The two directions take one bit each and the fall limit the five above them. Both directions 1
  // with a limit of 27 give 1 + 2 + 108 = 111.
  int f = (s.horizontalDirection == 1) + 2 * (s.verticalDirection == 1) + 4 * s.fallLimit;
  out.push_back(static_cast<std::uint8_t>(f));
  sum += s.timeCost + f;
  // The title continues with the key that the grid left behind, stepping it after each character,
  // and the square at the end uses the key left by the title.
  for (char c : s.title) {
    out.push_back(static_cast<std::uint8_t>(c ^ key));
    sum += static_cast<std::uint8_t>(c);
    key = static_cast<std::uint8_t>(key + kTitleStep);
  }
  // The terminator is a zero, and zero under the key is the key itself.
  if (s.title.size() < 30) out.push_back(key);
  sum += s.initialSquare.x + kSquareYWeight * s.initialSquare.y;
  // The sum is cut to 16 bits before the mask, and the high byte goes out first.
  std::uint16_t checksum = static_cast<std::uint16_t>(sum) ^ kChecksumMask;
  out.push_back(checksum >> 8);
  out.push_back(checksum & 0xFF);
  out.push_back(static_cast<std::uint8_t>(s.initialSquare.x ^ key));
  out.push_back(static_cast<std::uint8_t>(s.initialSquare.y ^ key));
  return out;
}

TEST(WorldFormat, WriterFollowsTheFieldTable) {
  Level level = FirstBundled();
  level.horizontalDirection = -1;
  // Three different stocks, so that a writer that mixed up their order would be caught.
  level.commandStock = {0, 1, 2, 3};
  for (std::uint8_t seed : {0, 1, 128, 255}) {
    Bytes written = EncodeWorld(level, seed);
    // The grid is taken from the written file through Runs, while the settings, title, checksum
    // and square come from the level. A mismatch therefore points to the run coding or to one of
    // the later fields.
    EXPECT_EQ(HandMade(Runs(written), level, seed), written) << "seed " << int(seed);
  }
}

TEST(WorldFormat, ARunPastTheLastCellIsCorrupted) {
  // A correct checksum over 1121 cells: only the overrun can refuse it.
  Level settings = EmptyWithBall("overrun");
  // Four runs of 255 make 1020 cells, the marker '*' is cell 1021, and 100 more make 1121, one too
  // many.
  std::vector<std::pair<char, int>> runs = {{' ', 255}, {' ', 255}, {' ', 255}, {' ', 255}, {'*', 1}, {' ', 100}};
  EXPECT_EQ(Decode(HandMade(runs, settings, 99)), kCorrupted);
  runs.back().second = 99;  // exactly 1120 cells
  Level loaded;
  EXPECT_EQ(Decode(HandMade(runs, settings, 99), &loaded), kLoaded);
  // Counted from zero it is cell 1020 = 25 * 40 + 20, so row 2 + 25 = 27 and column 2 + 20 = 22.
  EXPECT_EQ(loaded.ballStart, (Cell{22, 27}));  // cell 1021 in reading order
}

// Values that a hand-made file with a correct checksum can carry and that
// the rest of the game cannot show or play.
TEST(WorldFormat, ValuesOutsideTheLevelsRangesAreCorrupted) {
  struct Case {
    const char* name;
    void (*spoil)(Level&);
  };
  const Case cases[] = {
      {"fall limit 28", [](Level& l) { l.fallLimit = 28; }},
      {"fall limit 31", [](Level& l) { l.fallLimit = 31; }},
      {"cost 101", [](Level& l) { l.commandCost[2] = 101; }},
      {"cost 255", [](Level& l) { l.commandCost[3] = 255; }},
      {"time cost 101", [](Level& l) { l.timeCost = 101; }},
      {"square x 1",
       [](Level& l) {
         l.initialSquare = {1, 15};
       }},
      {"square x 42",
       [](Level& l) {
         l.initialSquare = {42, 15};
       }},
      {"square y 1",
       [](Level& l) {
         l.initialSquare = {21, 1};
       }},
      {"square y 30",
       [](Level& l) {
         l.initialSquare = {21, 30};
       }},
      {"square 0 0",
       [](Level& l) {
         l.initialSquare = {0, 0};
       }},
      {"title code 127", [](Level& l) { l.title = "ab\x7f"; }},
      {"title code 31", [](Level& l) { l.title = "\x1f"; }},
  };
  for (const Case& c : cases) {
    Level level = FirstBundled();
    c.spoil(level);
    EXPECT_EQ(Decode(EncodeWorld(level, 17)), kCorrupted) << c.name;
  }
  // The edges of the ranges load.
  Level edges = AllRunsOneCell(), loaded;
  edges.initialSquare = {2, 2};
  edges.title = " ~";
  ASSERT_EQ(Decode(EncodeWorld(edges, 250), &loaded), kLoaded);
  EXPECT_EQ(loaded, edges);
}

// A grid code that no tile of this build has: with the checksum right, a
// later version wrote the file; with it wrong, the file is corrupted. Either
// way the level stays as it was (Decode checks that).
TEST(WorldFormat, AnUnknownTileCodeNeedsANewerVersion) {
  // The tiles of the format written out here, not taken from the game's
  // table, and the start markers (a second one moves the ball's start).
  const std::string known = std::string(" WVMBSRITUEF<>*,.") + '\0' + '\1' + '\2';
  const Level settings = EmptyWithBall("codes");
  for (int code = 0; code < 128; ++code)
    // The code as a one-cell run (its high bit set in the file) and as a
    // longer one, among empty cells.
    for (int n : {1, 7}) {
      const std::vector<std::pair<char, int>> runs = {
          {'*', 1}, {' ', 255}, {' ', 245}, {static_cast<char>(code), n}, {' ', 255}, {' ', 255}, {' ', 109 - n}};
      Bytes file = HandMade(runs, settings, static_cast<std::uint8_t>(code));
      const bool isKnown = known.find(static_cast<char>(code)) != std::string::npos;
      EXPECT_EQ(Decode(file), isKnown ? kLoaded : kNeedsNewerVersion) << "code " << code << ", run of " << n;
      file[file.size() - 3] ^= 0x40;  // the checksum's low byte
      EXPECT_EQ(Decode(file), kCorrupted) << "code " << code << ", run of " << n;
    }
  // The writer's own file of a level holding such a code says the same.
  Level later = FirstBundled();
  later.Set(10, 10, 'X');
  EXPECT_EQ(Decode(EncodeWorld(later, 17)), kNeedsNewerVersion);
  EXPECT_STREQ(LoadWorldMessage(kNeedsNewerVersion), "File needs a newer version!");
}

class WorldFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override { dir = test::MakeTempDir("files"); }
  std::string Path(const std::string& name) { return dir + "/" + name; }
  static std::vector<std::string> Listing(const std::string& folder) {
    std::vector<std::string> names;
    // A directory iterator gives names in no particular order, so they are sorted for comparison.
    // The order is by byte value, which puts capitals before small letters.
    for (auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string dir;
  // Begins with a flag unrelated to files, which lets a test see that saving and loading leave
  // other bits alone. googletest builds a new fixture for each test, so changes do not carry over.
  std::int16_t flags = kEditorMode;
  Random random{42};
};

TEST_F(WorldFileOnDisk, SaveAndLoad) {
  Level level = FirstBundled(), loaded;
  std::string path = Path("LEVEL1.MVT");
  EXPECT_EQ(SaveWorld(level, flags, random, path, false), kSaved);
  EXPECT_EQ(LoadWorld(loaded, flags, path), kLoaded);
  EXPECT_EQ(loaded, level);
  EXPECT_EQ(flags, kEditorMode);                                    // fileError clear, the other flags kept
  EXPECT_EQ(Listing(dir), std::vector<std::string>{"LEVEL1.MVT"});  // no temporary file left
}

TEST_F(WorldFileOnDisk, TwoSavesDifferInBytesButLoadTheSame) {
  Level level = FirstBundled(), first, second;
  ASSERT_EQ(SaveWorld(level, flags, random, Path("A.MVT"), false), kSaved);
  ASSERT_EQ(SaveWorld(level, flags, random, Path("B.MVT"), false), kSaved);
  // Both saves get the same level and flags; apart from the path, only the state of the shared
  // Random differs between them.
  EXPECT_NE(test::ReadText(Path("A.MVT")), test::ReadText(Path("B.MVT")));
  ASSERT_EQ(LoadWorld(first, flags, Path("A.MVT")), kLoaded);
  ASSERT_EQ(LoadWorld(second, flags, Path("B.MVT")), kLoaded);
  EXPECT_EQ(first, level);
  EXPECT_EQ(second, level);
}

TEST_F(WorldFileOnDisk, LoadFailuresLeaveTheLevelAndSetFileErrorOnlyForTheOpen) {
  Level level = FirstBundled();
  const Level before = level;
  EXPECT_EQ(LoadWorld(level, flags, Path("NONE.MVT")), kNoSuchFile);
  // Set when the file cannot be opened as a regular file. Once a file has been opened, a bad size
  // or bad content gives only the result, and the flag is cleared again.
  EXPECT_TRUE(flags & kFileError);
  fs::create_directory(Path("FOLDER.MVT"));
  EXPECT_EQ(LoadWorld(level, flags, Path("FOLDER.MVT")), kNoSuchFile);
  EXPECT_EQ(LoadWorld(level, flags, Path(".MVT")), kNoSuchFile);  // an empty name
  // A device that never ends: reading it to the end would not return.
  EXPECT_EQ(LoadWorld(level, flags, "/dev/zero"), kNoSuchFile);
  ASSERT_EQ(::mkfifo(Path("PIPE.MVT").c_str(), 0600), 0);
  EXPECT_EQ(LoadWorld(level, flags, Path("PIPE.MVT")), kNoSuchFile);  // and does not wait for a writer

  // 27 bytes with the correct tag, so the size alone is what refuses it.
  test::WriteText(Path("SHORT.MVT"), "V201 and a few bytes more..");
  EXPECT_EQ(LoadWorld(level, flags, Path("SHORT.MVT")), kWrongSize);
  EXPECT_FALSE(flags & kFileError);
  test::WriteText(Path("HUGE.MVT"), std::string(1 << 20, 'V'));
  EXPECT_EQ(LoadWorld(level, flags, Path("HUGE.MVT")), kWrongSize);
  Bytes bytes = EncodeWorld(before, 0);
  // The low checksum byte, as the file has no padding and the two square bytes come last.
  bytes[bytes.size() - 3] ^= 1;
  test::WriteText(Path("BAD.MVT"), std::string(bytes.begin(), bytes.end()));
  EXPECT_EQ(LoadWorld(level, flags, Path("BAD.MVT")), kCorrupted);
  EXPECT_EQ(level, before);
}

TEST_F(WorldFileOnDisk, ExistingFileNeedsOverwrite) {
  Level level = FirstBundled();
  std::string path = Path("MINE.MVT");
  // Not a world file at all: the refusal depends on the name being taken, and overwriting does not
  // ask what was there.
  test::WriteText(path, "old content");
  EXPECT_EQ(SaveWorld(level, flags, random, path, false), kFileExists);
  EXPECT_EQ(test::ReadText(path), "old content");
  EXPECT_EQ(SaveWorld(level, flags, random, path, true), kSaved);
  Level loaded;
  EXPECT_EQ(LoadWorld(loaded, flags, path), kLoaded);
  EXPECT_EQ(loaded, level);
}

TEST_F(WorldFileOnDisk, UnwritablePlacesGiveResultTwo) {
  Level level = FirstBundled();
  test::WriteText(Path("plain-file"), "x");
  for (std::string path : {Path("no-such-folder/A.MVT"), Path("plain-file/A.MVT"), std::string("/proc/A.MVT")}) {
    // Cleared for each path, or the flag set by the first failure would make the later checks pass
    // by themselves.
    flags = 0;
    EXPECT_EQ(SaveWorld(level, flags, random, path, true), kCannotWrite) << path;
    EXPECT_TRUE(flags & kFileError);
  }
  // A folder in place of the file cannot be replaced either, and stays.
  fs::create_directory(Path("TAKEN.MVT"));
  EXPECT_EQ(SaveWorld(level, flags, random, Path("TAKEN.MVT"), true), kCannotWrite);
  EXPECT_TRUE(fs::is_directory(Path("TAKEN.MVT")));
  // Also shows that the failed save left no temporary file beside the folder.
  EXPECT_EQ(Listing(dir), (std::vector<std::string>{"TAKEN.MVT", "plain-file"}));
  // Root may write regardless of permission bits, so the check would fail for it.
  if (geteuid() != 0) {
    fs::create_directory(Path("readonly"));
    fs::permissions(Path("readonly"), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(SaveWorld(level, flags, random, Path("readonly/A.MVT"), true), kCannotWrite);
    fs::permissions(Path("readonly"), fs::perms::owner_all);
  }
}

// A small file system of its own: one that is full, and one mounted read
// only. Needs the right to mount (root in a test container); skipped
// elsewhere.
class WorldFileOnSmallDisk : public WorldFileOnDisk {
 protected:
  bool Mount(const std::string& folder, unsigned long flagsToMount) {
    fs::create_directories(folder);
    // Fails without the right to mount, and the caller then skips its test. Only mounts that
    // succeeded are noted, so TearDown releases exactly those.
    if (::mount("morvantile-test", folder.c_str(), "tmpfs", flagsToMount, "size=64k") != 0) return false;
    mounted.push_back(folder);
    return true;
  }
  void TearDown() override {
    // A mount outlives the process that made it, so it has to be released here. MNT_DETACH takes
    // it out of the tree even if something on it is still in use.
    for (auto& folder : mounted) ::umount2(folder.c_str(), MNT_DETACH);
  }
  std::vector<std::string> mounted;
};

TEST_F(WorldFileOnSmallDisk, FullDiskKeepsTheOldFile) {
  std::string disk = Path("disk");
  if (!Mount(disk, 0)) GTEST_SKIP() << "cannot mount a tmpfs here";
  Level old = FirstBundled(), level = AllRunsOneCell();
  std::string path = disk + "/LEVEL.MVT";
  ASSERT_EQ(SaveWorld(old, flags, random, path, false), kSaved);
  std::string oldBytes = test::ReadText(path);
  {
    // Fill the disk to the last byte.
    std::ofstream filler(disk + "/filler", std::ios::binary);
    // Flushing after each block makes a full disk show at once; otherwise the data could wait in
    // the stream's buffer. The failed flush puts the stream in an error state, and the next write
    // ends the loop.
    std::string block(4096, 'f');
    while (filler.write(block.data(), block.size())) filler.flush();
  }
  {
    // Single bytes use up any space too small for a whole block.
    std::ofstream filler(disk + "/filler2", std::ios::binary);
    while (filler.put('f')) filler.flush();
  }
  // Overwriting is allowed here, so the lack of space is what stops the save. The old file may be
  // replaced only after the new one is completely written, which is why its bytes are compared
  // next.
  EXPECT_EQ(SaveWorld(level, flags, random, path, true), kCannotWrite);
  EXPECT_TRUE(flags & kFileError);
  EXPECT_EQ(test::ReadText(path), oldBytes);
  EXPECT_EQ(Listing(disk), (std::vector<std::string>{"LEVEL.MVT", "filler", "filler2"}));
  Level loaded;
  EXPECT_EQ(LoadWorld(loaded, flags, path), kLoaded);
  EXPECT_EQ(loaded, old);
}

TEST_F(WorldFileOnSmallDisk, ReadOnlyFolderGivesResultTwo) {
  std::string disk = Path("readonly");
  if (!Mount(disk, MS_RDONLY)) GTEST_SKIP() << "cannot mount a tmpfs here";
  // Overwrite is off, yet the result is kCannotWrite and not kFileExists, since nothing has that
  // name.
  EXPECT_EQ(SaveWorld(FirstBundled(), flags, random, disk + "/A.MVT", false), kCannotWrite);
  EXPECT_TRUE(Listing(disk).empty());
}

}  // namespace
}  // namespace morv
