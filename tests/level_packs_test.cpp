// The packs file: levels/packs.txt as the game has it built in, and what
// the reader makes of hostile text (a table of broken files, each refused
// with the line and the reason).
#include "world/level_packs.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/files.h"

namespace morv {
namespace {

namespace fs = std::filesystem;

// Levels known by name alone, the other fields being filler, for tests that give the parser their
// own list.
std::vector<BundledLevel> Levels(std::initializer_list<const char*> names) {
  std::vector<BundledLevel> levels;
  for (const char* name : names) levels.push_back({name, "", -1, "", ""});
  return levels;
}

// The pack refers to its levels by pointer, so the names are copied out for comparison with a
// plain list, in the pack's order.
std::vector<std::string> NamesOf(const LevelPack& pack) {
  std::vector<std::string> names;
  for (const BundledLevel* level : pack.levels) names.push_back(level->name);
  return names;
}

// Ties the built-in text to the file in the source tree, then checks that the parsed packs cover
// the bundled levels. As a level may stand in one pack only, equal totals mean that none is left
// out.
TEST(LevelPacks, BuiltInFileIsTheOneInTheTreeAndListsEveryLevel) {
  std::string text;
  fs::path file = fs::path(MORVANTILE_TEST_SOURCE).parent_path() / "levels" / "packs.txt";
  ASSERT_EQ(ReadFile(file.string(), kMaxPacksFileSize, text), ReadResult::kRead);
  EXPECT_EQ(text, BundledPacksText());
  EXPECT_EQ(LevelPacksProblem(), "");
  std::size_t listed = 0;
  for (const LevelPack& pack : LevelPacks()) listed += pack.levels.size();
  EXPECT_EQ(listed, BundledLevels().size());
  // Stops the test here if there are no packs, because front() on an empty list is undefined.
  ASSERT_FALSE(LevelPacks().empty());
  EXPECT_EQ(LevelPacks().front().heading, "The first twenty");
  EXPECT_EQ(LevelPacks().front().levels.front()->name, "LEVEL1");
}

TEST(LevelPacks, NamesRangesAndOpenRanges) {
  // LEVEL9 to LEVEL11 cross from one digit to two, so a range compared as text, where LEVEL10
  // sorts before LEVEL9, would fail.
  std::vector<BundledLevel> bundled = Levels({"LEVEL1", "LEVEL2", "LEVEL3", "LEVEL9", "LEVEL10", "LEVEL11", "BONUS"});
  std::vector<LevelPack> packs;
  std::string error;
  // The text also holds a comment, a blank line, stray spaces and a tab, and its last line has no
  // line end.
  ASSERT_TRUE(
      ParseLevelPacks("# comment\n\n  Start here :LEVEL2  LEVEL1\t\nMiddle: LEVEL3 BONUS\n"
                      "Late: LEVEL9..LEVEL10 LEVEL11..\nNot yet: LEVEL12..",
                      bundled, packs, error))
      << error;
  // The open range that finds nothing leaves its pack out.
  ASSERT_EQ(packs.size(), 3u);
  EXPECT_EQ(packs[0].heading, "Start here");
  // The order written in the file is kept, not the order of the bundled list.
  EXPECT_EQ(NamesOf(packs[0]), (std::vector<std::string>{"LEVEL2", "LEVEL1"}));
  EXPECT_EQ(NamesOf(packs[1]), (std::vector<std::string>{"LEVEL3", "BONUS"}));
  // A closed and an open range in one pack are joined; LEVEL11.. runs to the highest number there
  // is, here just LEVEL11.
  EXPECT_EQ(NamesOf(packs[2]), (std::vector<std::string>{"LEVEL9", "LEVEL10", "LEVEL11"}));
}

TEST(LevelPacks, RefusesBrokenFilesWithTheLineAndTheReason) {
  // LEVEL03X is no plain numbered name, so LEVEL1..LEVEL3 doesn't cover it. Most cases therefore
  // name it as well, which leaves the fault under test as the only one.
  const std::vector<BundledLevel> bundled = Levels({"LEVEL1", "LEVEL2", "LEVEL3", "LEVEL03X"});
  struct Case {
    std::string text, error;
  };
  // A fault in a line is reported ahead of levels left out: LEVEL1 LEVEL1 also omits LEVEL2, yet
  // the repeat is named. The heading of 41 characters is one past the limit. The text with a zero
  // byte needs its length of 27 given, or the string would end before that byte and be valid. The
  // oversized text is a valid line followed by a comment, so only its size is wrong.
  const Case cases[] = {
      {"A: LEVEL1..LEVEL3 LEVEL03X\nB LEVEL2\n", "line 2: no ':' after the pack's heading"},
      {": LEVEL1..LEVEL3 LEVEL03X\n", "line 1: the pack has no heading"},
      {std::string(41, 'x') + ": LEVEL1..LEVEL3 LEVEL03X", "line 1: a heading longer than 40 characters"},
      {"A: LEVEL1 LEVEL2\nA: LEVEL3 LEVEL03X", "line 2: a second pack headed \"A\""},
      {"A:\nB: LEVEL1..LEVEL3 LEVEL03X", "line 1: the pack names no level"},
      {"A: LEVEL1..LEVEL3 LEVEL03X LEVEL4", "line 1: LEVEL4 is no bundled level"},
      {"A: LEVEL1..LEVEL4 LEVEL03X", "line 1: LEVEL4 is no bundled level"},
      {"A: LEVEL1..LEVEL3\nB: LEVEL2 LEVEL03X", "line 2: LEVEL2 is in a pack already"},
      {"A: LEVEL1 LEVEL1", "line 1: LEVEL1 is in a pack already"},
      {"A: LEVEL3..LEVEL1", "line 1: LEVEL3..LEVEL1 is not a range such as LEVEL1..LEVEL20"},
      {"A: LEVEL1..BONUS3", "line 1: LEVEL1..BONUS3 is not a range such as LEVEL1..LEVEL20"},
      {"A: LEVEL..", "line 1: LEVEL.. is not a range such as LEVEL1..LEVEL20"},
      {"A: LEVEL01..LEVEL3", "line 1: LEVEL01..LEVEL3 is not a range such as LEVEL1..LEVEL20"},
      {"A: LEVEL1..LEVEL99999999", "line 1: LEVEL1..LEVEL99999999 is not a range such as LEVEL1..LEVEL20"},
      {"A: LEVEL1..LEVEL3", "LEVEL03X is in no pack"},
      // A file saved with CRLF line ends is refused, not half read.
      {"A: LEVEL1..LEVEL3 LEVEL03X\r\n", "line 1: a character that is not printable ASCII"},
      {"A: LEVEL1..LEVEL3 LEVEL03X\n# caf\xc3\xa9\n", "line 2: a character that is not printable ASCII"},
      {std::string("A: LEVEL1..LEVEL3 LEVEL03X\0", 27), "line 1: a character that is not printable ASCII"},
      {"", "LEVEL1 is in no pack"},
      {"A: LEVEL1..LEVEL3 LEVEL03X\n" + std::string(kMaxPacksFileSize, '#'), "larger than 4096 bytes"},
  };
  for (const Case& c : cases) {
    // Starts with one placeholder pack, so that a parser which cleared or filled the list before
    // failing would be noticed by the size check.
    std::vector<LevelPack> packs(1);
    std::string error;
    EXPECT_FALSE(ParseLevelPacks(c.text, bundled, packs, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
    EXPECT_EQ(packs.size(), 1u) << "changed on failure: " << c.text;
  }
}

}  // namespace
}  // namespace morv
