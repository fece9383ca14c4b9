#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "base/png_file.h"
#include "board/board.h"
#include "board/render.h"
#include "board_fixture.h"
#include "play/ball_rules.h"

namespace morv {
namespace {

using test::BoardHarness;

// The grid of a text level (the 28 lines after "grid:"): "*" is the ball
// start on an empty cell, "," and "." valves under it, "1".."3" commands.
void ReadGrid(const std::string& text, Level& level) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line) && line != "grid:") {
  }
  for (int y = kInteriorTop; y <= kInteriorBottom; ++y) {
    ASSERT_TRUE(std::getline(in, line));
    ASSERT_EQ(line.size(), 40u) << "row " << y;
    for (int x = kInteriorLeft; x <= kInteriorRight; ++x) {
      char c = line[x - kInteriorLeft];
      if (c == '*') c = ' ';
      if (c == ',') c = '<';
      if (c == '.') c = '>';
      if (c >= '1' && c <= '3') c = static_cast<char>(c - '1');
      level.Set(x, y, c);
    }
  }
}

std::string TilesLevel() { return test::ReadText(std::string(MORVANTILE_TEST_DATA) + "/tiles.txt"); }

// Every pixel of the square (x, y) XOR mask against the reference.
void ExpectHighlight(const Image& shown, const Image& plain, bool outline) {
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 16; ++i) {
      bool edge = i == 0 || i == 15 || j == 0 || j == 15;
      int mask = outline ? (edge ? 7 : 0) : 15;
      EXPECT_EQ(shown.At(i, j), plain.At(i, j) ^ mask) << i << ", " << j;
    }
}

TEST(Marker, StylesFollowTheTile) {
  struct Case {
    char tile;
    bool outline;
  };
  for (const Case& c : {Case{' ', false}, Case{'S', false}, Case{'W', false}, Case{'B', false}, Case{'<', true},
                        Case{'>', true}, Case{'1', true}, Case{'2', true}, Case{'3', true}}) {
    BoardHarness b;
    b.board.PlaceTile(20, 14, c.tile);
    Image plain = b.Square(20, 14);
    Image screen = b.Screen();
    b.board.ToggleMarker(20, 14);
    ExpectHighlight(b.Square(20, 14), plain, c.outline);
    EXPECT_EQ(BoardHarness::DifferentCells(b.Screen(), screen), 1) << c.tile;
    EXPECT_EQ(b.board.mx, 0);  // toggling does not move the marker
    b.board.ToggleMarker(20, 14);
    EXPECT_EQ(b.Screen(), screen) << c.tile;
  }
  BoardHarness empty;
  empty.board.ToggleMarker(3, 3);
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 16; ++i) EXPECT_EQ(empty.At(3, 3, i, j), 15);
}

TEST(Marker, MoveOntoItsOwnCellKeepsItShown) {
  BoardHarness b;
  b.board.PlaceTile(5, 5, '<');
  Image plain = b.Square(5, 5);
  b.board.MoveMarker(5, 5);
  b.board.MoveMarker(5, 5);
  ExpectHighlight(b.Square(5, 5), plain, true);
  b.board.MoveMarker(6, 5);
  EXPECT_EQ(b.Square(5, 5), plain);
  EXPECT_EQ(b.board.mx, 6);
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 16; ++i) EXPECT_EQ(b.At(6, 5, i, j), 15);
}

TEST(Marker, PaintingTheMarkersCellShowsItInTheNewTilesStyle) {
  struct Case {
    char before, after;
    bool outline;
  };
  for (const Case& c : {Case{' ', '<', true}, Case{'<', ' ', false}, Case{'S', '2', true}, Case{' ', 'W', false},
                        Case{'1', 'B', false}, Case{'>', 'R', false}, Case{' ', ' ', false}}) {
    BoardHarness b, reference;
    b.h.game.random.Seed(3);
    reference.h.game.random.Seed(3);
    b.board.PlaceTile(9, 9, c.before);
    reference.board.PlaceTile(9, 9, c.before);
    b.board.MoveMarker(9, 9);
    b.board.PlaceTile(9, 9, c.after);
    reference.board.PlaceTile(9, 9, c.after);
    ExpectHighlight(b.Square(9, 9), reference.Square(9, 9), c.outline);
    // And the highlight still comes off with the marker.
    b.board.MoveMarker(10, 9);
    b.board.ToggleMarker(10, 9);
    EXPECT_EQ(b.Screen(), reference.Screen()) << c.before << " -> " << c.after;
  }
}

TEST(DrawBoard, PaintsEveryCellAsPlaceTileWouldAndLeavesTheTopBlack) {
  BoardHarness drawn, placed;
  ReadGrid(TilesLevel(), drawn.level);
  drawn.h.display.FillBox(0, 0, kScreenWidth - 1, kScreenHeight - 1, 9);
  drawn.board.MoveMarker(4, 4);
  drawn.h.game.random.Seed(11);
  drawn.board.DrawBoard();
  EXPECT_EQ(drawn.board.mx, 0);
  EXPECT_EQ(drawn.board.my, 0);

  placed.h.game.random.Seed(11);
  for (int y = kInteriorTop; y <= kInteriorBottom; ++y)
    for (int x = kInteriorLeft; x <= kInteriorRight; ++x) placed.board.PlaceTile(x, y, drawn.level.At(x, y));
  EXPECT_EQ(BoardHarness::DifferentCells(drawn.Screen(), placed.Screen()), 0);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < kScreenWidth; ++x) ASSERT_EQ(drawn.h.display.Pixel(x, y), 0) << x << ", " << y;
}

TEST(DrawBoard, KeepsTheStockAndARunListsUnsupportedBlocks) {
  BoardHarness b;
  ReadGrid(TilesLevel(), b.level);
  b.level.commandStock = {0, 5, 0, 255};
  Level before = b.level;
  b.board.DrawBoard();
  EXPECT_EQ(b.level, before);
  // A run of this level starts with the showcase block, the three-block row
  // over an empty row and the lone block near the bottom on its list, in
  // the order of the redraw.
  const std::string once =
      "11 4"
      "3225"
      "3325"
      "3425"
      "2527";
  EXPECT_EQ(StartState(b.level, 0).fallingBlocks, once);
}

TEST(DrawBoard, ThenMoveMarkerShowsExactlyOneHighlight) {
  BoardHarness b;
  ReadGrid(TilesLevel(), b.level);
  b.h.game.random.Seed(5);
  b.board.DrawBoard();
  Image plain = b.Screen();
  b.board.MoveMarker(21, 15);
  EXPECT_EQ(b.board.mx, 21);
  EXPECT_EQ(b.board.my, 15);
  EXPECT_EQ(BoardHarness::DifferentCells(b.Screen(), plain), 1);
  auto [px, py] = CellToPixel(21, 15);
  EXPECT_NE(b.Screen().At(px + 7, py + 7), plain.At(px + 7, py + 7));
}

TEST(RenderLevel, SameSeedSamePictureAndTheFileIsWritten) {
  Level level;
  ReadGrid(TilesLevel(), level);
  Level before = level;
  Display first, second, other;
  RenderLevel(level, first, 42);
  RenderLevel(level, second, 42);
  RenderLevel(level, other, 43);
  EXPECT_EQ(level, before);
  EXPECT_EQ(first.Capture(0, 0, 639, 479), second.Capture(0, 0, 639, 479));
  EXPECT_NE(first.Capture(0, 0, 639, 479), other.Capture(0, 0, 639, 479));
  EXPECT_EQ(first.Palette()[4], (Rgb{48, 37, 0}));

  std::string path = test::MakeTempDir("render") + "/tiles.png";
  ASSERT_TRUE(RenderLevelPng(level, path, 42));
  EXPECT_GT(std::filesystem::file_size(path), 1000u);
  EXPECT_FALSE(RenderLevelPng(level, test::MakeTempDir("render") + "/missing/dir/tiles.png", 42));
}

// The picture of every tile in the README. With MORVANTILE_WRITE_DOCS set to
// the source folder, docs/tiles.png is written there: the tiles level with
// the marker on an empty cell and, in its second style, on a valve.
TEST(RenderLevel, DocsPicture) {
  const char* root = std::getenv("MORVANTILE_WRITE_DOCS");
  if (!root) GTEST_SKIP() << "set MORVANTILE_WRITE_DOCS to the source folder to write docs/tiles.png";
  BoardHarness b;
  ReadGrid(TilesLevel(), b.level);
  b.h.game.random.Seed(2024);
  b.board.DrawBoard();
  b.board.MoveMarker(39, 4);    // an empty cell of the showcase row
  b.board.ToggleMarker(29, 4);  // the rightward valve of the showcase row
  std::filesystem::create_directories(std::string(root) + "/docs");
  ASSERT_TRUE(WritePng(std::string(root) + "/docs/tiles.png", b.h.display));
}

}  // namespace
}  // namespace morv
