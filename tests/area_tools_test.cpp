// The tile work of the area tools and the flood fill, on a headless board:
// what each tool leaves in the grid, the stock and the ball's start.
#include "editor/area_tools.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <queue>
#include <string>
#include <utility>
#include <vector>

#include "board_fixture.h"

namespace morv {
namespace {

using test::BoardHarness;

// Writes rows of tile characters into the grid from (x, y) on; "1".."3"
// stand for the command cells.
void Put(Level& level, int x, int y, std::initializer_list<std::string> rows) {
  // StoredTile turns each character into what the grid holds, so "W1<" at (10, 5) fills (10, 5) to
  // (12, 5) and the next row starts at (10, 6).
  for (const std::string& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) level.Set(x + static_cast<int>(i), y, StoredTile(row[i]));
    ++y;
  }
}

// The cells of a rectangle, rows joined by "|", command cells as "1".."3".
std::string Rows(const Level& level, int x1, int y1, int x2, int y2) {
  std::string text;
  for (int y = y1; y <= y2; ++y) {
    if (y > y1) text += '|';
    for (int x = x1; x <= x2; ++x) {
      char c = level.At(x, y);
      // A command cell holds a small number, so 0 reads as '1' and 2 as '3'; the expected strings
      // then look like the rows given to Put.
      text += IsCommand(c) ? static_cast<char>('1' + c) : c;
    }
  }
  return text;
}

// The casts are needed because braces refuse to narrow an int to int16_t.
Cell CellAt(int x, int y) { return {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)}; }

// A 3 x 2 area at (10, 5) holding a command cell and a valve, drawn on the
// screen, with the snapshot taken as F7 takes it.
struct AreaBoard : BoardHarness {
  // The snapshot comes last, since the stamps take their tiles from it and not from the live grid.
  AreaBoard() {
    Put(level, 10, 5, {"W1<", "SB "});
    board.DrawBoard();
    KeepSnapshot(level, h.game.snapshot);
  }
  // (tx, ty) is where the area's upper-left corner lands. Passing the fixture's own ballPlaced
  // lets a test read back whether the start survived.
  void Stamp(int tx, int ty, bool move) { StampArea(board, h.game.snapshot, area, CellAt(tx, ty), move, ballPlaced); }
  Selection area{10, 5, 12, 6};
  bool ballPlaced = false;
};

TEST(StampArea, MoveAndCopyReproduceTheAreaAsItWasWhenTheToolBegan) {
  {
    AreaBoard b;  // a move by one cell to the right leaves an empty column
    b.Stamp(11, 5, true);
    // Column 10 is emptied and columns 11 to 13 hold the area, although 11 and 12 belong to the
    // source as well.
    EXPECT_EQ(Rows(b.level, 10, 5, 13, 6), " W1<| SB ");
  }
  {
    AreaBoard b;  // a move down over itself
    b.Stamp(10, 6, true);
    EXPECT_EQ(Rows(b.level, 10, 5, 12, 7), "   |W1<|SB ");
  }
  {
    AreaBoard b;  // a second copy over the first still copies the original
    b.Stamp(11, 5, false);
    b.Stamp(12, 6, false);
    // Row 6 keeps S from the original and S from the first copy, then takes W1< from the second.
    // Read from the live grid, the second copy would have begun with WW1.
    EXPECT_EQ(Rows(b.level, 10, 5, 14, 7), "WW1< |SSW1<|  SB ");
  }
  {
    AreaBoard b;  // the picture follows the grid
    b.Stamp(20, 20, false);
    Image copied = b.Screen();
    b.board.DrawBoard();
    // After the copy there is soil at (10, 6) and (20, 21), and a full redraw draws the grains of
    // both anew.
    EXPECT_EQ(BoardHarness::DifferentCells(copied, b.Screen()), 2) << "only the soil grains may differ";
  }
}

TEST(StampArea, CommandCellsLeaveTheStockAsItWas) {
  AreaBoard b;
  auto stock = b.level.commandStock;
  b.Stamp(20, 10, false);
  // The copy adds a command cell at (21, 10), while the move also clears the one at (11, 5), so
  // both putting down and taking away are covered.
  b.Stamp(20, 20, true);
  EXPECT_EQ(b.level.commandStock, stock);
  EXPECT_EQ(b.level.At(21, 20), tile::kAntigravity);
  EXPECT_EQ(b.level.At(21, 10), tile::kAntigravity);
}

TEST(StampArea, TheBallStartMovesWithAMoveAndNotWithACopy) {
  struct Case {
    const char* name;
    Cell start;
    bool move;
    Cell target;
    bool placedAfter;
    Cell startAfter;
    char tileAfter;  // at the start afterwards
  };
  // A start inside a moved area shifts by the same offset: (12, 5) with the corner going from (10,
  // 5) to (20, 20) becomes (22, 20). For a copy, the tile landing on the start decides: with
  // target (19, 20) cell (21, 21) receives the blank from (12, 6) and the start stays, with (20,
  // 20) it receives B from (11, 6) and the start is dropped. Dropping clears the flag and leaves
  // the coordinates in ballStart.
  const Case cases[] = {
      {"moved inside the area", CellAt(12, 5), true, CellAt(20, 20), true, CellAt(22, 20), '<'},
      {"moved over its own cell", CellAt(12, 6), true, CellAt(11, 5), true, CellAt(13, 6), ' '},
      {"copied from the area", CellAt(12, 5), false, CellAt(20, 20), true, CellAt(12, 5), '<'},
      {"empty tile copied onto it", CellAt(21, 21), false, CellAt(19, 20), true, CellAt(21, 21), ' '},
      {"non-empty tile copied onto it", CellAt(21, 21), false, CellAt(20, 20), false, CellAt(21, 21), 'B'},
      {"valve copied onto it", CellAt(22, 20), false, CellAt(20, 20), false, CellAt(22, 20), '<'},
      {"on a valve outside a copy", CellAt(30, 9), false, CellAt(20, 20), true, CellAt(30, 9), '>'},
      {"on a valve outside a move", CellAt(30, 9), true, CellAt(20, 20), true, CellAt(30, 9), '>'},
  };
  for (const Case& c : cases) {
    AreaBoard b;
    b.level.Set(30, 9, '>');
    b.level.ballStart = c.start;
    b.ballPlaced = true;
    // Taken again because the constructor's snapshot knows neither the valve at (30, 9) nor the
    // start.
    KeepSnapshot(b.level, b.h.game.snapshot);
    b.Stamp(c.target.x, c.target.y, c.move);
    EXPECT_EQ(b.ballPlaced, c.placedAfter) << c.name;
    EXPECT_EQ(b.level.ballStart, c.startAfter) << c.name;
    EXPECT_EQ(b.level.At(c.startAfter.x, c.startAfter.y), c.tileAfter) << c.name;
  }
}

TEST(FillArea, AlternateIsACheckerboardFromTheCorner) {
  BoardHarness b;
  bool placed = false;
  // The first key goes where the column and row offsets from the corner add up to an even number,
  // so W takes the corners and the centre of a 3 x 3 area.
  FillArea(b.board, {5, 5, 7, 7}, 'W', ' ', kAlternate, placed);
  EXPECT_EQ(Rows(b.level, 4, 4, 8, 8), "     | W W |  W  | W W |     ");
  // The key '.' is stored as the valve '>', which is why the expected rows show that tile.
  FillArea(b.board, {5, 5, 6, 8}, '1', '.', kAlternate, placed);
  EXPECT_EQ(Rows(b.level, 5, 5, 6, 8), "1>|>1|1>|>1");
}

TEST(FillArea, RandomDrawsOneNumberPerCellInColumnOrder) {
  for (std::uint32_t seed : {1u, 7u, 1234u}) {
    BoardHarness b;
    // Seeding after the board is built puts both generators at the same point. W and B are used
    // because soil grains would draw from this generator too.
    b.h.game.random.Seed(seed);
    Random copy(seed);
    bool placed = false;
    FillArea(b.board, {3, 4, 6, 9}, 'W', 'B', kRandom, placed);
    // The columns form the outer loop to match the order of the draws; a number below 0.5 gives
    // the second key.
    for (int x = 3; x <= 6; ++x)
      for (int y = 4; y <= 9; ++y) EXPECT_EQ(b.level.At(x, y), copy.Next() < 0.5 ? 'B' : 'W') << x << "," << y;
    EXPECT_EQ(b.h.game.random.Next(), copy.Next()) << "no other number drawn";
  }
}

TEST(FillArea, PaintingTheStartDropsItWhateverTheTile) {
  // Even a blank drops the start here, unlike a blank copied onto it by StampArea. Two equal keys
  // make the alternate style a plain fill.
  for (char key : {' ', '<', 'S'}) {
    BoardHarness b;
    b.level.ballStart = CellAt(6, 6);
    bool placed = true;
    FillArea(b.board, {6, 6, 7, 7}, key, key, kAlternate, placed);
    EXPECT_FALSE(placed) << key;
    placed = true;
    // The area ends at column 5, right beside the start in column 6.
    FillArea(b.board, {2, 2, 5, 29}, 'W', 'W', kAlternate, placed);
    EXPECT_TRUE(placed) << "a start outside the area stays";
  }
}

TEST(DrawAreaRectangle, PaintsTheBorderOfTheArea) {
  struct Case {
    Selection area;
    const char* rows;  // of the area with one cell around it
  };
  const Case cases[] = {
      {{5, 5, 8, 7}, "      | MMMM | M  M | MMMM |      "},
      {{5, 5, 8, 5}, "      | MMMM |      "},
      {{5, 5, 5, 5}, "   | M |   "},
      {{5, 5, 5, 7}, "   | M | M | M |   "},
  };
  for (const Case& c : cases) {
    BoardHarness b;
    // The lower-right corner is part of the border in all four shapes, down to the single cell, so
    // each case must drop the start.
    b.level.ballStart = CellAt(c.area.x2, c.area.y2);
    bool placed = true;
    DrawAreaRectangle(b.board, c.area, 'M', placed);
    EXPECT_EQ(Rows(b.level, c.area.x1 - 1, c.area.y1 - 1, c.area.x2 + 1, c.area.y2 + 1), c.rows);
    EXPECT_FALSE(placed);
  }
}

TEST(Flip, MirrorsTheAreaAndTurnsTheTilesThatHaveADirection) {
  struct Case {
    const char* name;
    bool leftRight;
    std::initializer_list<std::string> before;
    const char* after;
  };
  // Left-right swaps < with >, and up-down swaps T with U and E with F; the other tiles just
  // change place. So "<S>" reversed is ">S<" and turned is "<S>" again. With an odd size the
  // middle line stays where it is but is still turned once: the middle row UFS becomes TES.
  const Case cases[] = {
      {"width 3, valves in every column", true, {"<S>", "T<E", "1>2"}, "<S>|E>T|2<1"},
      {"width 4", true, {"<BWV", "3  >"}, "VWB>|<  3"},
      {"width 1", true, {"<", "T"}, ">|T"},
      {"height 3", false, {"TE<", "UFS", "MW3"}, "MW3|TES|UF<"},
      {"height 2", false, {"T1", "BE"}, "BF|U1"},
  };
  for (const Case& c : cases) {
    BoardHarness b;
    Put(b.level, 10, 10, c.before);
    int w = static_cast<int>(c.before.begin()->size()), h = static_cast<int>(c.before.size());
    // Both corners belong to the area, hence the - 1: width 3 from column 10 ends at column 12.
    Selection area{10, 10, 10 + w - 1, 10 + h - 1};
    auto stock = b.level.commandStock;
    FlipArea(b.board, area, c.leftRight, false);
    EXPECT_EQ(Rows(b.level, area.x1, area.y1, area.x2, area.y2), c.after) << c.name;
    EXPECT_EQ(b.level.commandStock, stock) << c.name;
  }
}

TEST(Flip, APlacedStartInsideTheAreaIsMirroredWithItsCell) {
  BoardHarness b;
  Put(b.level, 10, 10, {"<  ", "   "});
  b.level.ballStart = CellAt(10, 10);
  FlipArea(b.board, {10, 10, 12, 11}, true, true);
  // The mirrored column is 10 + 12 - 10 = 12, and the valve that the start stands on turns as it
  // moves along.
  EXPECT_EQ(b.level.ballStart, CellAt(12, 10));
  EXPECT_EQ(b.level.At(12, 10), '>');
  FlipArea(b.board, {10, 10, 12, 11}, false, true);
  EXPECT_EQ(b.level.ballStart, CellAt(12, 11));
  FlipArea(b.board, {10, 10, 12, 11}, false, false);
  EXPECT_EQ(b.level.ballStart, CellAt(12, 11)) << "a start that is not placed stays";
  FlipArea(b.board, {2, 2, 5, 5}, false, true);
  EXPECT_EQ(b.level.ballStart, CellAt(12, 11)) << "a start outside the area stays";
}

// The cells 4-connected to (x, y) through cells holding the same tile.
std::vector<Cell> Region(const Level& level, int x, int y) {
  std::vector<Cell> cells;
  // The extra row and column allow indexing by grid coordinates as they are, up to kGridHeight and
  // kGridWidth.
  std::array<std::array<bool, kGridWidth + 1>, kGridHeight + 1> seen{};
  char old = level.At(x, y);
  std::queue<Cell> open;
  open.push(CellAt(x, y));
  // Cells are marked when queued, not when taken out; otherwise a cell reached from two neighbours
  // would be listed twice.
  seen[y][x] = true;
  while (!open.empty()) {
    Cell c = open.front();
    open.pop();
    cells.push_back(c);
    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      int nx = c.x + dx, ny = c.y + dy;
      // Cells outside the interior are skipped before any lookup, so the region cannot run out
      // through the frame.
      if (nx < kInteriorLeft || nx > kInteriorRight || ny < kInteriorTop || ny > kInteriorBottom) continue;
      if (seen[ny][nx] || level.At(nx, ny) != old) continue;
      seen[ny][nx] = true;
      open.push(CellAt(nx, ny));
    }
  }
  return cells;
}

TEST(FloodFill, PaintsExactlyTheConnectedRegion) {
  Random random(99);
  for (int round = 0; round < 40; ++round) {
    BoardHarness b;
    // Random mazes of soil and walls, denser in later rounds.
    double walls = 0.2 + 0.4 * round / 40;
    for (int y = kInteriorTop; y <= kInteriorBottom; ++y)
      for (int x = kInteriorLeft; x <= kInteriorRight; ++x) b.level.Set(x, y, random.Next() < walls ? 'W' : 'S');
    // The start moves diagonally and wraps by height: round 28 is back in the top row, 28 columns
    // from the left.
    int x = kInteriorLeft + round % 40, y = kInteriorTop + round % 28;
    // The maze may have put a wall here, and the fill is told to replace soil.
    b.level.Set(x, y, 'S');
    Level expected = b.level;
    for (Cell c : Region(b.level, x, y)) expected.Set(c.x, c.y, tile::kAntigravity);
    FloodFill(b.board, x, y, '1', 'S');
    EXPECT_EQ(b.level.grid, expected.grid) << "round " << round;
  }
}

TEST(FloodFill, FillsTheDeepestRoom) {
  // A serpentine of one-cell corridors through the whole interior: every run
  // of the fill is one cell long, so the recursion goes as deep as it can.
  BoardHarness b;
  for (int x = kInteriorLeft + 1; x <= kInteriorRight; x += 2)
    for (int y = kInteriorTop; y <= kInteriorBottom; ++y) b.level.Set(x, y, 'W');
  // The gaps alternate, bottom first, so the way leads down one column, through the gap and up the
  // next.
  for (int x = kInteriorLeft + 1, i = 0; x <= kInteriorRight; x += 2, ++i)
    b.level.Set(x, i % 2 ? kInteriorTop : kInteriorBottom, ' ');
  Level expected = b.level;
  int open = 0;
  for (int y = kInteriorTop; y <= kInteriorBottom; ++y)
    for (int x = kInteriorLeft; x <= kInteriorRight; ++x)
      if (expected.At(x, y) == ' ') {
        expected.Set(x, y, 'S');
        ++open;
      }
  // Counted before the fill, while the room is still blank. If a gap were missing, the expected
  // grid would hold soil that no fill from (2, 2) could reach.
  ASSERT_EQ(static_cast<int>(Region(b.level, 2, 2).size()), open) << "one connected room";
  FloodFill(b.board, 2, 2, 'S', ' ');
  EXPECT_EQ(b.level.grid, expected.grid);
}

}  // namespace
}  // namespace morv
