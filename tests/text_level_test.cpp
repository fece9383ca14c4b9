/*
 * Tests the text form of a level in both directions, and the levels that ship in that form.
 * ParseTextLevel must fill in defaults, report a bad text by line and leave the caller's level
 * alone when it fails; FormatTextLevel must write a text that parses back to an equal level. The
 * bundled levels then go through the same parser and formatter, and through the world encoding as
 * well. Grid supplies the rows a text needs, so that a case spells out just the part it is about.
 */
#include "world/text_level.h"

#include <gtest/gtest.h>

#include <set>

#include "world/bundled_levels.h"
#include "world/world_file.h"

namespace morv {
namespace {

// "grid:" and 28 rows; the row given replaces the first one.
std::string Grid(const std::string& firstRow = std::string(40, ' '), int rows = 28) {
  std::string text = "grid:\n" + firstRow + "\n";
  for (int i = 1; i < rows; ++i) text += std::string(40, ' ') + "\n";
  return text;
}

TEST(TextLevel, MissingHeaderLinesTakeTheDefaults) {
  Level level, expected;
  std::string error;
  ASSERT_TRUE(ParseTextLevel(Grid(), level, error)) << error;
  EXPECT_EQ(level, expected);
}

TEST(TextLevel, EveryFeatureRoundTrips) {
  // The 17 characters fill columns 0 to 16, and a column lands at x = column + 2: the "*" at (2,
  // 2), the "1" in column 14 at (16, 2), the "3" in column 16 at (18, 2).
  std::string row = "*WVMBSRITUEF<>123" + std::string(23, ' ');
  std::string text =
      "# a comment line\n"
      "title: Hash # and: colon  \n"
      "horizontal: left   # comment\n"
      "vertical: up\n"
      "\n"
      "fall-limit: 27\n"
      "stock: 0 128 255\n"
      "cost: 0 50 100\n"
      "time-cost: 100\n"
      "initial-square: 41 29\n" +
      Grid(row);
  Level level;
  std::string error;
  ASSERT_TRUE(ParseTextLevel(text, level, error)) << error;
  // A title runs to the end of its line, so its "#", its second colon and its trailing spaces
  // stay, while the "#" after "left" starts a comment.
  EXPECT_EQ(level.title, "Hash # and: colon  ");
  EXPECT_EQ(level.horizontalDirection, -1);
  EXPECT_EQ(level.verticalDirection, -1);
  EXPECT_EQ(level.fallLimit, 27);
  // The three numbers fill entries 1 to 3; entry 0 stays 0.
  EXPECT_EQ(level.commandStock, (std::array<std::int16_t, 4>{0, 0, 128, 255}));
  EXPECT_EQ(level.commandCost, (std::array<std::int16_t, 4>{0, 0, 50, 100}));
  EXPECT_EQ(level.timeCost, 100);
  EXPECT_EQ(level.initialSquare, (Cell{41, 29}));
  // The marker sets the ball start and leaves an empty tile in the cell.
  EXPECT_EQ(level.ballStart, (Cell{2, 2}));
  EXPECT_EQ(level.At(2, 2), ' ');
  EXPECT_EQ(level.At(3, 2), 'W');
  EXPECT_EQ(level.At(16, 2), tile::kAntigravity);
  EXPECT_EQ(level.At(18, 2), tile::kBridgeCommand);
  EXPECT_EQ(level.At(1, 2), 'W');  // the border

  Level again;
  ASSERT_TRUE(ParseTextLevel(FormatTextLevel(level), again, error)) << error;
  EXPECT_EQ(again, level);

  // The ball start on each valve comes back as "," and ".".
  for (auto [under, marker] : {std::pair{'<', ','}, std::pair{'>', '.'}}) {
    // The level keeps the tile and the ball start apart, but the text has one character per cell,
    // so a ball on a valve needs a marker of its own.
    level.Set(2, 2, under);
    std::string formatted = FormatTextLevel(level);
    // "grid:\n" is six characters long, so this is the first character of row 1, cell (2, 2).
    EXPECT_EQ(formatted[formatted.find("grid:\n") + 6], marker);
    ASSERT_TRUE(ParseTextLevel(formatted, again, error)) << error;
    EXPECT_EQ(again, level);
  }
}

TEST(TextLevel, MalformedTextNamesTheLineAndTheProblem) {
  const std::string blank(40, ' ');
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"", "line 1: the text has no \"grid:\" line"},
      {"title: x\n", "line 1: the text has no \"grid:\" line"},
      {"colour: red\n" + Grid(), "line 1: unknown key \"colour\""},
      {"\x1b[2Jcolour: red\n" + Grid(), "line 1: unknown key \"\\x1b[2Jcolour\""},  // nothing raw reaches a terminal
      {"time-cost: 1\x07\n" + Grid(), "line 1: time-cost: \"1\\x07\" is not a whole number"},
      {"just words\n" + Grid(), "line 1: expected \"key: value\" or \"grid:\""},
      {"title: a\ntitle: b\n" + Grid(), "line 2: \"title\" is given twice"},
      {"title: " + std::string(31, 'x') + "\n" + Grid(), "line 1: the title has 31 characters, at most 30"},
      {"title: tab\there\n" + Grid(), "line 1: the title holds a character that cannot be shown"},
      {"horizontal: up\n" + Grid(), "line 1: horizontal must be right or left"},
      {"vertical: left\n" + Grid(), "line 1: vertical must be down or up"},
      {"\nfall-limit: 28\n" + Grid(), "line 2: fall-limit: 28 is outside 0..27"},
      {"fall-limit: ten\n" + Grid(), "line 1: fall-limit: \"ten\" is not a whole number"},
      {"stock: 1 2\n" + Grid(), "line 1: stock: needs 3 numbers"},
      {"stock: 1 2 256\n" + Grid(), "line 1: stock: 256 is outside 0..255"},
      {"cost: 1 101 2\n" + Grid(), "line 1: cost: 101 is outside 0..100"},
      {"time-cost: -1\n" + Grid(), "line 1: time-cost: -1 is outside 0..100"},
      {"initial-square: 1 15\n" + Grid(), "line 1: initial-square must be an interior cell (x 2..41, y 2..29)"},
      {"initial-square: 21 30\n" + Grid(), "line 1: initial-square must be an interior cell (x 2..41, y 2..29)"},
      {"grid: W\n", "line 1: the grid rows start on the line after \"grid:\""},
      {Grid(std::string(39, ' ')), "line 2: grid row 1 has 39 characters, 40 are needed"},
      {Grid(std::string(41, ' ')), "line 2: grid row 1 has 41 characters, 40 are needed"},
      {Grid(std::string(4, ' ') + "X" + std::string(35, ' ')), "line 2: \"X\" at column 5 is not a tile"},
      {Grid(std::string(39, ' ') + "\t"), "line 2: code 9 at column 40 is not a tile"},
      {Grid(std::string(39, ' ') + "4"), "line 2: \"4\" at column 40 is not a tile"},
      {Grid("*" + std::string(38, ' ') + "."), "line 2: a second ball start marker"},
      {Grid(blank, 27), "line 28: the grid has 27 rows, 28 are needed"},
      {Grid() + "\n# fine\n" + blank + "\nW\n", "line 33: text after the 28 grid rows"},
  };
  for (const Case& c : cases) {
    Level level;
    // Starting from a default level, a parser that reset its output before failing would go
    // unnoticed; the title makes that visible.
    level.title = "untouched";
    const Level before = level;
    std::string error;
    EXPECT_FALSE(ParseTextLevel(c.text, level, error)) << c.error;
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(level, before) << c.error;
  }
}

TEST(TextLevel, WindowsLineEndingsAreRead) {
  std::string text = "title: crlf\n" + Grid();
  std::string crlf;
  // If the "\r" were kept, the title would end in it and the grid rows would have 41 characters,
  // which the parser refuses.
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  Level level;
  std::string error;
  ASSERT_TRUE(ParseTextLevel(crlf, level, error)) << error;
  EXPECT_EQ(level.title, "crlf");
}

TEST(BundledLevels, EachIsAPlayableWorld) {
  const std::vector<BundledLevel>& levels = BundledLevels();
  ASSERT_FALSE(levels.empty());
  // Gathered across the levels, since a single one need not hold each kind of tile.
  std::set<char> tiles;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const BundledLevel& bundled = levels[i];
    SCOPED_TRACE(bundled.name);
    EXPECT_EQ(bundled.name, "LEVEL" + std::to_string(i + 1));  // the menu offers LEVEL1 first
    Level level;
    std::string error;
    ASSERT_TRUE(ParseTextLevel(std::string(bundled.text), level, error)) << error;
    EXPECT_EQ(FormatTextLevel(level), bundled.text);  // kept in the tidy form
    EXPECT_FALSE(level.title.empty());
    EXPECT_TRUE(level.BallStartSet());
    bool exit = false;
    for (int y = kInteriorTop; y <= kInteriorBottom; ++y)
      for (int x = kInteriorLeft; x <= kInteriorRight; ++x) {
        tiles.insert(level.At(x, y));
        exit = exit || level.At(x, y) == tile::kExitTop || level.At(x, y) == tile::kExitBottom;
      }
    EXPECT_TRUE(exit);
    Level loaded;
    EXPECT_EQ(DecodeWorld(EncodeWorld(level, 0), loaded), kLoaded);
    EXPECT_EQ(loaded, level);
  }
  // Together the levels show every tile there is, the three commands included.
  for (char t : std::string("WVMBSRITUEF<> ") + std::string("\0\1\2", 3))
    EXPECT_TRUE(tiles.count(t)) << "no level holds the tile with code " << int(t);
}

}  // namespace
}  // namespace morv
