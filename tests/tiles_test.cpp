// The tile table against its readers: every row is painted, read from text
// levels and world files, placed by the World Builder's key, highlighted by
// the marker, mirrored and listed by the level tool as its row says. A tile
// that one of them forgot fails here by name.
#include "world/tiles.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "board_fixture.h"
#include "editor/editor.h"
#include "test_support.h"
#include "world/text_level.h"
#include "world/world_file.h"

namespace morv {
namespace {

using test::BoardHarness;

TEST(TileTable, EveryPainterCoversItsSquareAndStoresItsCell) {
  const int x = 9, y = 12;
  for (const TileRow& row : kTiles) {
    BoardHarness b;
    b.h.display.FillBox(0, 0, kScreenWidth - 1, kScreenHeight - 1, 9);  // a colour no tile uses
    b.board.Paint(x, y, row.tile);
    EXPECT_EQ(b.level.At(x, y), row.cell) << row.name;
    auto [px, py] = CellToPixel(x, y);
    int unpainted = 0, outside = 0;
    for (int sy = 0; sy < kScreenHeight; ++sy)
      for (int sx = 0; sx < kScreenWidth; ++sx) {
        const bool inside = sx >= px && sx < px + 16 && sy >= py && sy < py + 16;
        const int colour = b.h.display.Pixel(sx, sy);
        unpainted += inside && colour == 9;
        outside += !inside && colour != 9;
      }
    EXPECT_EQ(unpainted, 0) << row.name;
    EXPECT_EQ(outside, 0) << row.name;
    // Placing by the grid's character draws the same, and so does the
    // redraw of the whole board (empty is its cleared black).
    BoardHarness placed, redrawn;
    b.h.game.random.Seed(3);
    placed.h.game.random.Seed(3);
    redrawn.h.game.random.Seed(3);
    b.board.Paint(x, y, row.tile);
    placed.board.PlaceTile(x, y, row.cell);
    EXPECT_EQ(placed.Square(x, y), b.Square(x, y)) << row.name;
    redrawn.level.Set(x, y, row.cell);
    redrawn.board.DrawBoard();
    EXPECT_EQ(redrawn.Square(x, y), b.Square(x, y)) << row.name;
  }
}

TEST(TileTable, EveryRowReadsAndWritesInTextLevelsAndWorldFiles) {
  for (const TileRow& row : kTiles) {
    Level level;
    level.Set(5, 6, row.cell);
    level.ballStart = {2, 2};
    const std::string text = FormatTextLevel(level);
    // Row 6 of the grid is line 9 + (6 - 2) of the text; column 5 is its 4th.
    const std::vector<std::string> lines = SplitLines(text);
    EXPECT_EQ(lines[9 + 4][3], row.letter) << row.name;
    Level fromText;
    std::string error;
    ASSERT_TRUE(ParseTextLevel(text, fromText, error)) << row.name << ": " << error;
    EXPECT_EQ(fromText, level) << row.name;
    Level fromFile;
    ASSERT_EQ(DecodeWorld(EncodeWorld(level, 77), fromFile), kLoaded) << row.name;
    EXPECT_EQ(fromFile, level) << row.name;
    EXPECT_EQ(level.CellIsFree(5, 6), row.free) << row.name;
    EXPECT_TRUE(IsTileKey(std::string(1, row.letter))) << row.name;
  }
}

TEST(TileTable, MarkerStyleAndStepsFollowTheRows) {
  for (const TileRow& row : kTiles) {
    BoardHarness b;
    b.board.Paint(20, 14, row.tile);
    const Image plain = b.Square(20, 14);
    b.board.ToggleMarker(20, 14);
    // The outline touches the edge alone; the inverted square every pixel.
    EXPECT_EQ(b.At(20, 14, 7, 7) != plain.At(7, 7), !row.markerOutline) << row.name;
    EXPECT_NE(b.At(20, 14, 0, 0), plain.At(0, 0)) << row.name;
    // Onto the tile from empty ground, and from the tile onto itself.
    EXPECT_EQ(MarkerMayStep(tile::kEmpty, row.cell), row.markerEnters) << row.name;
    EXPECT_TRUE(MarkerMayStep(row.cell, row.cell)) << row.name;
    EXPECT_TRUE(MarkerMayStep(row.cell, tile::kEmpty)) << row.name;
  }
}

TEST(TileTable, MirrorsComeBackAndKeepTheKind) {
  for (const TileRow& row : kTiles) {
    const TileRow& lr = RowOf(row.mirroredLeftRight);
    const TileRow& ud = RowOf(row.mirroredUpDown);
    EXPECT_EQ(lr.mirroredLeftRight, row.tile) << row.name;
    EXPECT_EQ(ud.mirroredUpDown, row.tile) << row.name;
    // A mirror changes a direction, never what the tile is to the ball.
    EXPECT_EQ(lr.free, row.free) << row.name;
    EXPECT_EQ(ud.free, row.free) << row.name;
    EXPECT_EQ(lr.commandKind, row.commandKind) << row.name;
  }
}

TEST(TileTable, TheLevelToolListsEveryTile) {
  std::string out;
  ASSERT_EQ(test::RunLevelTool("tiles", &out), 0);
  for (const TileRow& row : kTiles) {
    char line[80];
    std::snprintf(line, sizeof line, "\"%c\"  %3d  %s", row.letter, row.cell, row.name);
    EXPECT_NE(out.find(line), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace morv
