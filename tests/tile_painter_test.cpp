/*
 * Checks what the board's painters put on the screen and into the level, reading pixels back from
 * a board on a test harness. Looks with a fixed picture are compared with a table of sample dots,
 * while soil and bridges, which draw random numbers, are checked by replaying the generator or by
 * the rules their shape keeps. The later tests build on this: they hold PlaceTile, PlaceCommand
 * and DrawCell against the painters themselves, pixel for pixel. Where a random look may be
 * painted on two boards to compare, both generators get the same seed first.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "board/board.h"
#include "board_fixture.h"

namespace morv {
namespace {

using test::BoardHarness;

// One expected pixel: i counts columns from the left and j rows from the top, both 0 to 15 within
// the 16 by 16 square.
struct Dot {
  int i, j, colour;
};

// One picture to check: paint draws it at a given cell, stored is the character the level must
// hold afterwards, and dots are samples of the picture, not all of it. The name is there for
// failure messages.
struct Look {
  const char* name;
  std::function<void(Board&, int, int)> paint;
  char stored;
  std::vector<Dot> dots;
};

// Frame corners: the edges go left, bottom, right, top, so the bottom-left
// corner has the bottom colour and the top-right corner the top colour.
std::vector<Dot> Frame(int i1, int j1, int i2, int j2, int topLeft, int bottomRight) {
  // Samples the four corners and one pixel near the middle of each edge. The halves round down:
  // edges at 0 and 15 give 7, edges at 2 and 5 give 3.
  int mi = (i1 + i2) / 2, mj = (j1 + j2) / 2;
  return {{i1, j1, topLeft},     {i1, mj, topLeft},     {mi, j1, topLeft},     {i2, j1, topLeft},
          {i1, j2, bottomRight}, {mi, j2, bottomRight}, {i2, mj, bottomRight}, {i2, j2, bottomRight}};
}
// Light (15) at the top and left and dark (8) at the bottom and right make the frame stand out;
// Sunken swaps the two.
std::vector<Dot> Raised(int i1, int j1, int i2, int j2) { return Frame(i1, j1, i2, j2, 15, 8); }
std::vector<Dot> Sunken(int i1, int j1, int i2, int j2) { return Frame(i1, j1, i2, j2, 8, 15); }

// The parts are put one after the other and nothing is merged, so a pixel may be listed twice, but
// two parts that disagree on its colour can't both pass.
std::vector<Dot> Join(std::initializer_list<std::vector<Dot>> parts) {
  std::vector<Dot> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Four raised frames of 4 by 4 pixels, one near each corner of the square. Metal and steel walls
// share them and differ in the colour around and inside them, 4 against 7.
std::vector<Dot> Rivets() {
  return Join({Raised(2, 2, 5, 5), Raised(2, 10, 5, 13), Raised(10, 2, 13, 5), Raised(10, 10, 13, 13)});
}

// The table of looks whose pixels are the same at each painting. Soil and the bridges are left out
// because their pixels depend on the random generator; they have tests of their own below. A new
// look with a fixed picture belongs here, with dots on both sides of its outlines, so that a shape
// that is shifted or filled wrongly is caught.
std::vector<Look> Looks() {
  using B = Board;
  return {
      {"empty", [](B& b, int x, int y) { b.PaintEmpty(x, y); }, ' ', {{0, 0, 0}, {7, 7, 0}, {15, 15, 0}}},
      {"block", [](B& b, int x, int y) { b.PaintBlock(x, y); }, 'B',
       Join({Raised(0, 0, 15, 15), Sunken(3, 3, 12, 12), {{1, 1, 7}, {14, 14, 7}, {2, 7, 7}, {7, 7, 7}}})},
      {"metal", [](B& b, int x, int y) { b.PaintMetal(x, y); }, 'M',
       Join({Rivets(), {{0, 0, 4}, {15, 15, 4}, {7, 7, 4}, {3, 3, 4}, {12, 12, 4}}})},
      {"steel wall", [](B& b, int x, int y) { b.PaintSteelWall(x, y); }, 'V',
       Join({Rivets(), {{0, 0, 7}, {15, 15, 7}, {7, 7, 7}, {3, 3, 7}, {12, 12, 7}}})},
      {"brick wall",
       [](B& b, int x, int y) { b.PaintBrickWall(x, y); },
       'W',
       {{0, 0, 8},  {15, 0, 8}, {9, 0, 15},  {8, 3, 8},  {10, 3, 8}, {9, 3, 15},  {5, 3, 4},   {12, 3, 4},  {0, 6, 8},
        {9, 6, 15}, {0, 7, 15}, {15, 7, 15}, {0, 8, 8},  {1, 8, 15}, {15, 8, 8},  {0, 9, 8},   {1, 11, 15}, {2, 11, 8},
        {8, 11, 4}, {0, 14, 8}, {1, 14, 15}, {2, 14, 8}, {9, 14, 8}, {0, 15, 15}, {2, 15, 15}, {15, 15, 15}}},
      {"valve left", [](B& b, int x, int y) { b.PaintValve(x, y, -1); }, '<',
       Join({Sunken(0, 0, 15, 15),
             {{7, 3, 2},
              {13, 7, 15},
              {13, 8, 15},
              {14, 7, 2},
              {5, 5, 15},
              {4, 6, 15},
              {3, 7, 15},
              {3, 8, 15},
              {4, 9, 15},
              {5, 10, 15},
              {4, 7, 15},
              {5, 6, 15},
              {2, 7, 2},
              {3, 6, 2},
              {6, 5, 2},
              {6, 10, 2}}})},
      {"valve right", [](B& b, int x, int y) { b.PaintValve(x, y, +1); }, '>',
       Join({Sunken(0, 0, 15, 15),
             {{7, 3, 2},
              {2, 7, 15},
              {2, 8, 15},
              {1, 7, 2},
              {10, 5, 15},
              {11, 6, 15},
              {12, 7, 15},
              {12, 8, 15},
              {11, 9, 15},
              {10, 10, 15},
              {11, 7, 15},
              {10, 6, 15},
              {13, 7, 2},
              {12, 6, 2},
              {9, 5, 2}}})},
      {"exit top",
       [](B& b, int x, int y) { b.PaintExit(x, y, +1); },
       'E',
       {{0, 0, 11}, {15, 4, 11}, {2, 2, 11}, {7, 7, 11},  {3, 15, 11}, {12, 15, 11}, {1, 1, 2}, {14, 1, 2},
        {14, 3, 2}, {12, 3, 2},  {11, 8, 2}, {11, 14, 2}, {7, 14, 2},  {4, 14, 2},   {4, 8, 2}, {1, 3, 2},
        {1, 2, 2},  {0, 5, 0},   {2, 10, 0}, {13, 10, 0}, {15, 15, 0}, {2, 15, 0}}},
      {"exit bottom",
       [](B& b, int x, int y) { b.PaintExit(x, y, -1); },
       'F',
       {{0, 15, 11}, {15, 11, 11}, {2, 13, 11}, {7, 8, 11}, {3, 0, 11}, {12, 0, 11}, {1, 14, 2}, {14, 14, 2},
        {14, 12, 2}, {12, 12, 2},  {11, 7, 2},  {11, 1, 2}, {7, 1, 2},  {4, 1, 2},   {4, 7, 2},  {1, 12, 2},
        {1, 13, 2},  {0, 10, 0},   {2, 5, 0},   {13, 5, 0}, {15, 0, 0}, {2, 0, 0}}},
      {"thorns up",
       [](B& b, int x, int y) { b.PaintThorns(x, y, +1); },
       'T',
       {{0, 15, 13},
        {15, 15, 13},
        {0, 13, 13},
        {4, 3, 13},
        {11, 3, 13},
        {4, 10, 13},
        {2, 12, 13},
        {7, 14, 13},
        {13, 12, 13},
        {4, 0, 13},
        {11, 0, 13},
        {1, 0, 0},
        {7, 5, 0},
        {0, 12, 0},
        {15, 12, 0},
        {14, 8, 0},
        {2, 8, 0}}},
      {"thorns down",
       [](B& b, int x, int y) { b.PaintThorns(x, y, -1); },
       'U',
       {{0, 0, 13},
        {15, 0, 13},
        {0, 2, 13},
        {4, 12, 13},
        {11, 12, 13},
        {4, 4, 13},
        {2, 3, 13},
        {7, 1, 13},
        {13, 3, 13},
        {4, 15, 13},
        {11, 15, 13},
        {1, 15, 0},
        {7, 10, 0},
        {0, 3, 0},
        {15, 3, 0},
        {14, 7, 0},
        {2, 7, 0}}},
      {"antigravity", [](B& b, int x, int y) { b.PlaceCommand(x, y, 0); }, 0,
       Join({Raised(0, 0, 15, 15),
             {{1, 1, 14},
              {7, 7, 15},
              {7, 5, 0},
              {9, 7, 0},
              {7, 9, 0},
              {5, 7, 0},
              // the radius-5 arcs: up-right and down-left quarters only
              {12, 7, 0},
              {11, 3, 0},
              {7, 2, 0},
              {2, 7, 0},
              {3, 11, 0},
              {7, 12, 0},
              {3, 3, 14},
              {11, 11, 14},
              {9, 4, 0},
              {5, 10, 0},
              {14, 14, 14}}})},
      {"barricade", [](B& b, int x, int y) { b.PlaceCommand(x, y, 1); }, 1,
       Join({Raised(0, 0, 15, 15),
             {{4, 2, 0},   {7, 5, 0},  {10, 2, 0},  {12, 4, 0}, {9, 7, 0},   {12, 12, 0},  {7, 9, 0},
              {2, 12, 0},  {5, 7, 0},  {2, 2, 0},   {7, 7, 15}, {3, 3, 15},  {11, 11, 15}, {11, 3, 15},
              {3, 11, 15}, {7, 3, 14}, {7, 11, 14}, {3, 7, 14}, {11, 7, 14}, {1, 1, 14},   {13, 13, 14}}})},
      {"bridge command", [](B& b, int x, int y) { b.PlaceCommand(x, y, 2); }, 2,
       Join({Raised(0, 0, 15, 15),
             {{2, 5, 0},
              {12, 5, 0},
              {7, 7, 0},
              {7, 8, 0},
              {7, 9, 0},
              {4, 8, 0},
              {10, 8, 0},
              {2, 10, 0},
              {12, 10, 0},
              {2, 6, 0},
              {12, 6, 0},
              {7, 5, 14},
              {7, 11, 14},
              {1, 8, 14},
              {13, 8, 14},
              {3, 4, 14}}})},
  };
}

// Every look on its own: the fixed pixels, the stored character, the whole
// square painted over, and nothing outside it touched (a leaking flood fill
// would show there).
TEST(TilePainter, EveryLookDrawsItsPixelsInsideItsSquare) {
  // A cell away from the edges of the playing field, so there is screen on all four sides where
  // stray pixels can show.
  const int x = 9, y = 12;
  for (const Look& look : Looks()) {
    // A new board for each look, so the cell starts free, as PlaceCommand needs, and nothing is
    // left over from the look before.
    BoardHarness b;
    b.h.display.FillBox(0, 0, kScreenWidth - 1, kScreenHeight - 1, 9);  // a colour no look uses
    look.paint(b.board, x, y);
    EXPECT_EQ(b.level.At(x, y), look.stored) << look.name;
    for (const Dot& dot : look.dots)
      EXPECT_EQ(b.At(x, y, dot.i, dot.j), dot.colour) << look.name << " at (" << dot.i << ", " << dot.j << ")";
    // Cell (9, 12) has its top left pixel at (112, 192), so its square covers x 112 to 127 and y
    // 192 to 207.
    auto [px, py] = CellToPixel(x, y);
    // Counted over the whole screen and checked once at the end, so that one bad fill gives one
    // failure and not thousands. A pixel still 9 inside was missed; one no longer 9 outside was
    // overwritten.
    int outside = 0, unpainted = 0;
    for (int sy = 0; sy < kScreenHeight; ++sy)
      for (int sx = 0; sx < kScreenWidth; ++sx) {
        bool inside = sx >= px && sx < px + 16 && sy >= py && sy < py + 16;
        int colour = b.h.display.Pixel(sx, sy);
        if (inside && colour == 9) ++unpainted;
        if (!inside && colour != 9) ++outside;
      }
    EXPECT_EQ(unpainted, 0) << look.name;
    EXPECT_EQ(outside, 0) << look.name;
  }
}

TEST(TilePainter, SecondVariantsAreMirrorsTopToBottom) {
  using Paint = std::function<void(Board&, int, int, int)>;
  // The lambdas give both painters one signature, with the direction as a parameter, so that the
  // same loop can test them.
  const Paint exit = [](Board& b, int x, int y, int d) { b.PaintExit(x, y, d); };
  const Paint thorns = [](Board& b, int x, int y, int d) { b.PaintThorns(x, y, d); };
  for (const Paint& paint : {exit, thorns}) {
    BoardHarness b;
    paint(b.board, 3, 3, +1);
    paint(b.board, 5, 3, -1);
    // Row j of the +1 variant must equal row 15 - j of the -1 variant, column for column: row 0
    // matches row 15, row 5 matches row 10. The dots in the table are samples, while this compares
    // all 256 pixels.
    for (int j = 0; j < 16; ++j)
      for (int i = 0; i < 16; ++i) EXPECT_EQ(b.At(3, 3, i, j), b.At(5, 3, i, 15 - j)) << i << ", " << j;
  }
}

// A cell is 16 pixels wide and high. The x is taken relative to the first interior column, 2, but
// the y is not: (5, 12) gives (5 - 2) * 16 = 48 and 12 * 16 = 192. The interior thus starts 32
// pixels down, and its last cell ends at pixel (639, 479).
TEST(TilePainter, CellToPixel) {
  EXPECT_EQ(CellToPixel(2, 2), std::pair(0, 32));
  EXPECT_EQ(CellToPixel(41, 29), std::pair(624, 464));
  EXPECT_EQ(CellToPixel(5, 12), std::pair(48, 192));
}

TEST(TilePainter, SoilGrainsComeFromTheGeneratorInOrder) {
  // n first, then for each grain x before y, truncated to whole pixels.
  BoardHarness b;
  // The one board is reused for all seeds, so a painter that failed to clear the grains of the
  // seed before would fail here too.
  for (std::uint32_t seed = 1; seed <= 200; ++seed) {
    b.h.game.random.Seed(seed);
    // A second generator with the same seed hands out the same numbers, so the test can work out
    // the picture by itself. It matches as long as the painter draws its numbers in this order and
    // takes none in between.
    Random copy(seed);
    b.board.PaintSoil(4, 4);
    ASSERT_EQ(b.level.At(4, 4), 'S');
    // A draw of 0.5 gives 7.5, which rounds to the even 8, where plain truncation would give 7.
    int n = RoundHalfEven(5 + 5 * copy.Next());
    ASSERT_GE(n, 5);
    ASSERT_LE(n, 10);
    std::array<std::array<int, 16>, 16> expected;
    for (auto& row : expected) row.fill(6);
    for (int k = 0; k < n; ++k) {
      // Truncated, not rounded: a draw of 0.5 gives 7.5 and so pixel 7. The two draws must stay
      // separate statements to fix that x is taken before y.
      int i = static_cast<int>(15 * copy.Next());
      int j = static_cast<int>(15 * copy.Next());
      // Grains may fall on the same pixel, so the number of black pixels can be lower than n;
      // hence the check below asks for 1 to 10 and not for 5 to 10.
      expected[j][i] = 0;
    }
    int black = 0;
    for (int j = 0; j < 16; ++j)
      for (int i = 0; i < 16; ++i) {
        ASSERT_EQ(b.At(4, 4, i, j), expected[j][i]) << "seed " << seed << " (" << i << ", " << j << ")";
        black += expected[j][i] == 0;
      }
    EXPECT_GE(black, 1);
    EXPECT_LE(black, 10);
  }
}

TEST(TilePainter, BridgeFringeIsAShortRandomWalkDrawnAfresh) {
  for (int d : {+1, -1}) {
    BoardHarness b;
    // With d = +1 the deck is rows 0 to 2 and the fringe grows down from row 3; with d = -1 the
    // deck is rows 13 to 15 and the fringe grows up from row 12.
    int deck = d > 0 ? 0 : 13, j0 = d > 0 ? 3 : 12;
    Image previous;
    int repaintsAlike = 0;
    for (int paint = 0; paint < 300; ++paint) {
      b.board.PaintBridge(6, 20, d);
      ASSERT_EQ(b.level.At(6, 20), d > 0 ? 'R' : 'I');
      // No column has been measured yet, so the first one is not compared with a neighbour.
      int last = -1;
      for (int i = 0; i < 16; ++i) {
        for (int k = 0; k < 3; ++k) {
          ASSERT_EQ(b.At(6, 20, i, deck + k), 15) << "deck";
        }
        // The fringe's length: white pixels from j0 away from the deck.
        int length = 0;
        while (length < 13 && b.At(6, 20, i, j0 + d * length) == 15) ++length;
        // At least one white pixel shows under the deck, and at most 11: for d = +1 these are rows
        // 3 to 13, which leaves rows 14 and 15 in colour 1.
        ASSERT_GE(length, 1) << i;
        ASSERT_LE(length, 11) << i;
        // From the end of the fringe to the edge of the square there must be colour 1 alone, so
        // the white run has no gaps and no loose pixels beyond it.
        for (int j = j0 + d * length; j >= 0 && j < 16; j += d) {
          ASSERT_EQ(b.At(6, 20, i, j), 1) << i << ", " << j;
        }
        // Neighbouring columns differ by one pixel at most: after a length of 5 may come 4, 5 or
        // 6.
        if (last >= 0) {
          ASSERT_LE(std::abs(length - last), 1) << "column " << i;
        }
        last = length;
      }
      Image now = b.Square(6, 20);
      repaintsAlike += now == previous;
      previous = now;
    }
    // Two paintings in a row can come out alike by chance, so up to two such pairs in the 300
    // paintings are let through. A fringe that was kept instead of drawn again would give far
    // more.
    EXPECT_LT(repaintsAlike, 3);
  }
}

TEST(PlaceTile, CharactersPickTheirPainter) {
  // The character given and the one stored can differ: "," and "." are stored as the valves "<"
  // and ">", and the digits "1" to "3" as the codes 0 to 2.
  struct Case {
    char given, stored;
    std::function<void(Board&, int, int)> reference;
  };
  const Case cases[] = {
      {',', '<', [](Board& b, int x, int y) { b.PaintValve(x, y, -1); }},
      {'.', '>', [](Board& b, int x, int y) { b.PaintValve(x, y, +1); }},
      {'<', '<', [](Board& b, int x, int y) { b.PaintValve(x, y, -1); }},
      {'>', '>', [](Board& b, int x, int y) { b.PaintValve(x, y, +1); }},
      {'W', 'W', [](Board& b, int x, int y) { b.PaintBrickWall(x, y); }},
      {'V', 'V', [](Board& b, int x, int y) { b.PaintSteelWall(x, y); }},
      {'M', 'M', [](Board& b, int x, int y) { b.PaintMetal(x, y); }},
      {'E', 'E', [](Board& b, int x, int y) { b.PaintExit(x, y, +1); }},
      {'F', 'F', [](Board& b, int x, int y) { b.PaintExit(x, y, -1); }},
      {'T', 'T', [](Board& b, int x, int y) { b.PaintThorns(x, y, +1); }},
      {'U', 'U', [](Board& b, int x, int y) { b.PaintThorns(x, y, -1); }},
      {'R', 'R', [](Board& b, int x, int y) { b.PaintBridge(x, y, +1); }},
      {'I', 'I', [](Board& b, int x, int y) { b.PaintBridge(x, y, -1); }},
      {'S', 'S', [](Board& b, int x, int y) { b.PaintSoil(x, y); }},
      {'B', 'B', [](Board& b, int x, int y) { b.PaintBlock(x, y); }},
      {' ', ' ', [](Board& b, int x, int y) { b.PaintEmpty(x, y); }},
      {'1', 0, [](Board& b, int x, int y) { b.PlaceCommand(x, y, 0); }},
      {'2', 1, [](Board& b, int x, int y) { b.PlaceCommand(x, y, 1); }},
      {'3', 2, [](Board& b, int x, int y) { b.PlaceCommand(x, y, 2); }},
  };
  for (const Case& c : cases) {
    BoardHarness placed, painted;
    // The same seed on both boards makes soil grains and bridge fringes come out alike, which the
    // pixel comparison relies on.
    placed.h.game.random.Seed(7);
    painted.h.game.random.Seed(7);
    // For the digits this matters most: PlaceCommand by itself refuses a cell that holds soil, yet
    // PlaceTile must get the command in.
    placed.level.Set(8, 8, 'S');  // every placement paints over what was there
    placed.board.PlaceTile(8, 8, c.given);
    c.reference(painted.board, 8, 8);
    EXPECT_EQ(placed.level.At(8, 8), c.stored) << c.given;
    EXPECT_EQ(placed.Square(8, 8), painted.Square(8, 8)) << c.given;
  }
}

TEST(PlaceTile, OtherCharactersChangeNothing) {
  // The digits "0" and "4" lie just outside "1" to "3", and code 3 just past the command codes 0
  // to 2. The "*" marks the ball start in a text level but is no tile here.
  for (char c : {'*', 'A', 'x', '0', '4', '\x03', '\x7f'}) {
    BoardHarness b;
    // Soil is a good ground for this: its grains are random, so even painting the same tile again
    // would most likely change the picture.
    b.board.PaintSoil(8, 8);
    Level before = b.level;
    Image screen = b.Screen();
    std::uint64_t generation = b.h.display.Generation();
    b.board.PlaceTile(8, 8, c);
    EXPECT_EQ(b.level, before) << static_cast<int>(c);
    EXPECT_EQ(b.h.display.Generation(), generation) << static_cast<int>(c);
    EXPECT_EQ(b.Screen(), screen);
  }
}

TEST(PlaceTile, CommandDigitsLeaveTheStockAndCodesTakeFromIt) {
  for (char over : {'W', 'S', 'B', ' ', '\x01'}) {
    BoardHarness b;
    b.level.Set(10, 10, over);
    // The digit "2" stores code 1 and leaves the stock at 100 each.
    b.board.PlaceTile(10, 10, '2');
    EXPECT_EQ(b.level.At(10, 10), 1) << over;
    EXPECT_EQ(b.level.commandStock, (std::array<std::int16_t, 4>{0, 100, 100, 100})) << over;

    b.level.Set(11, 10, over);
    // The code 2 is stored as it is and takes one from entry code + 1, so entry 3 goes from 100 to
    // 99. Replacing the command code 1 gives nothing back: entry 2 stays at 100.
    b.board.PlaceTile(11, 10, 2);
    EXPECT_EQ(b.level.At(11, 10), 2) << over;
    EXPECT_EQ(b.level.commandStock, (std::array<std::int16_t, 4>{0, 100, 100, 99})) << over;
  }
}

TEST(PlaceCommand, DoesNothingOnATakenCell) {
  for (char taken : {'B', 'W', 'S', 'V', 'M', '<', 'E'}) {
    BoardHarness b;
    b.board.PlaceTile(6, 6, taken);
    Level before = b.level;
    Image screen = b.Screen();
    // The codes are tried in turn on one board, and the comparison after the loop covers all
    // three.
    for (int code = 0; code < 3; ++code) b.board.PlaceCommand(6, 6, code);
    EXPECT_EQ(b.level, before) << taken;
    EXPECT_EQ(b.Screen(), screen) << taken;
  }
}

// The stock is the level's (or the run's) business, not the painter's.
TEST(PlaceCommand, OverACommandRepaintsAndLeavesTheStock) {
  BoardHarness b;
  b.board.PlaceCommand(6, 6, 0);
  b.board.PlaceCommand(6, 6, 2);
  EXPECT_EQ(b.level.At(6, 6), 2);
  EXPECT_EQ(b.level.commandStock, (std::array<std::int16_t, 4>{0, 100, 100, 100}));
  // A board where the second command was placed alone shows what the square must look like, so any
  // remains of the first picture are caught.
  BoardHarness fresh;
  fresh.board.PlaceCommand(6, 6, 2);
  EXPECT_EQ(b.Square(6, 6), fresh.Square(6, 6));
}

// DrawCell shows a cell as its painter would and writes nothing: the same
// square, the marker shown again over it, the level untouched.
TEST(DrawCell, PaintsLikeThePainterWithoutWriting) {
  for (char c : {' ', 'B', 'R', 'I', 'S', 'W', 'M', '<', 'E', 'U', '\x00', '\x01', '\x02'}) {
    BoardHarness drawn, painted;
    // The cells listed include soil and both bridges, so the two boards need equal seeds.
    drawn.h.game.random.Seed(3);
    painted.h.game.random.Seed(3);
    // Both boards have the marker on the cell, so the squares match only if DrawCell and PlaceTile
    // both leave it showing in the same way.
    drawn.board.MoveMarker(8, 8);
    painted.board.MoveMarker(8, 8);
    const Level before = drawn.level;
    drawn.board.DrawCell(8, 8, c);
    // A command code becomes its digit, 0 to "1" and 2 to "3", as PlaceTile takes a raw code from
    // the stock and a digit not.
    painted.board.PlaceTile(8, 8, IsCommand(c) ? static_cast<char>('1' + c) : c);
    EXPECT_EQ(drawn.level, before) << static_cast<int>(c);
    EXPECT_EQ(drawn.Square(8, 8), painted.Square(8, 8)) << static_cast<int>(c);
  }
}

}  // namespace
}  // namespace morv
