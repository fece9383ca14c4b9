// The tile painters: the look of every tile, drawn in the cell's square in a
// fixed order, and PlaceTile, which picks the painter from a tile character.

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <numbers>

#include "board/board.h"
#include "screen/panel.h"

namespace morv {
namespace {

// Colours of the looks.
constexpr int kBlack = 0, kBlue = 1, kGreen = 2, kGold = 4, kBrown = 6, kLightGrey = 7, kDarkGrey = 8, kLightCyan = 11,
              kLightMagenta = 13, kYellow = 14, kWhite = 15;

struct Point {
  int i, j;
};

// Drawing in one cell: points (i, j) are offsets from the cell's top-left
// pixel, i to the right and j downward.
struct CellPen {
  CellPen(Display& display, int x, int y) : d(display) {
    auto [px, py] = CellToPixel(x, y);
    x0 = px;
    y0 = py;
  }

  void Box(int i1, int j1, int i2, int j2, int colour) { d.FillBox(x0 + i1, y0 + j1, x0 + i2, y0 + j2, colour); }
  void Line(int i1, int j1, int i2, int j2, int colour) { d.Line(x0 + i1, y0 + j1, x0 + i2, y0 + j2, colour); }
  void Panel(int i1, int j1, int i2, int j2, PanelStyle style) {
    DrawPanel(d, x0 + i1, y0 + j1, x0 + i2, y0 + j2, style);
  }
  // Lines from each point to the next and from the last back to the first.
  void Outline(std::initializer_list<Point> points, int colour) {
    for (const Point* p = points.begin(); p != points.end(); ++p) {
      const Point& next = p + 1 == points.end() ? *points.begin() : p[1];
      Line(p->i, p->j, next.i, next.j, colour);
    }
  }
  void Fill(int i, int j, int paint, int border) { d.FloodFill(x0 + i, y0 + j, paint, border); }
  void Arc(int i, int j, double radius, int colour, double start, double end) {
    d.Arc(x0 + i, y0 + j, radius, colour, start, end);
  }
  void Circle(int i, int j, double radius, int colour) { d.Circle(x0 + i, y0 + j, radius, colour); }
  void Dot(int i, int j, int colour) { d.SetPixel(x0 + i, y0 + j, colour); }

  Display& d;
  int x0, y0;
};

// The four raised rivets of metal and steel wall.
void Rivets(CellPen& pen) {
  pen.Panel(2, 2, 5, 5, kRaisedFrame);
  pen.Panel(2, 10, 5, 13, kRaisedFrame);
  pen.Panel(10, 2, 13, 5, kRaisedFrame);
  pen.Panel(10, 10, 13, 13, kRaisedFrame);
}

}  // namespace

std::pair<int, int> CellToPixel(int x, int y) { return {16 * x - 32, 16 * y}; }

bool PixelToCell(int px, int py, int& x, int& y) {
  if (px < 0 || px >= kScreenWidth || py < 32 || py >= kScreenHeight) return false;
  x = px / 16 + 2;
  y = py / 16;
  return true;
}

std::string FallingBlockEntry(int x, int y) {
  char entry[16];
  std::snprintf(entry, sizeof entry, "%2d%2d", x, y);
  return entry;
}

void Board::Finish(int x, int y, char c) {
  if (!drawOnly_) level.Set(x, y, c);
  if (x == mx && y == my) ToggleMarker(x, y, c);
}

void Board::DrawCell(int x, int y, char c) {
  const std::optional<Tile> t = TileOfCell(c);
  if (!t) return;
  // The painters, with their writes to the level held back.
  drawOnly_ = true;
  Paint(x, y, *t);
  drawOnly_ = false;
}

void Board::Paint(int x, int y, Tile t) {
  // No default: the compiler names a tile that has no painter here.
  switch (t) {
    case Tile::kEmpty: PaintEmpty(x, y); break;
    case Tile::kBrickWall: PaintBrickWall(x, y); break;
    case Tile::kSteelWall: PaintSteelWall(x, y); break;
    case Tile::kMetal: PaintMetal(x, y); break;
    case Tile::kBlock: PaintBlock(x, y); break;
    case Tile::kSoil: PaintSoil(x, y); break;
    case Tile::kBridgeDown: PaintBridge(x, y, +1); break;
    case Tile::kBridgeUp: PaintBridge(x, y, -1); break;
    case Tile::kThornsUp: PaintThorns(x, y, +1); break;
    case Tile::kThornsDown: PaintThorns(x, y, -1); break;
    case Tile::kExitTop: PaintExit(x, y, +1); break;
    case Tile::kExitBottom: PaintExit(x, y, -1); break;
    case Tile::kValveLeft: PaintValve(x, y, -1); break;
    case Tile::kValveRight: PaintValve(x, y, +1); break;
    case Tile::kAntigravity:
    case Tile::kBarricade:
    case Tile::kBridgeCommand: DrawCommand(x, y, CellOf(t)); break;
  }
}

void Board::PlaceTile(int x, int y, char c) {
  switch (c) {
    case '1':
    case '2':
    case '3':
      // Put on the board by the editor, not used from the stock.
      DrawCommand(x, y, c - '1');
      return;
    case ',': PaintValve(x, y, -1); return;
    case '.': PaintValve(x, y, +1); return;
    default: break;
  }
  const std::optional<Tile> t = TileOfCell(c);
  if (!t) return;
  Paint(x, y, *t);
  // A command code is one taken from the stock.
  if (const int kind = RowOf(*t).commandKind) --level.commandStock[kind];
}

void Board::PaintEmpty(int x, int y) {
  CellPen pen(display, x, y);
  pen.Box(0, 0, 15, 15, kBlack);
  Finish(x, y, tile::kEmpty);
}

void Board::PaintBlock(int x, int y) {
  CellPen pen(display, x, y);
  pen.Panel(0, 0, 15, 15, kRaisedPanel);
  pen.Panel(3, 3, 12, 12, kSunkenFrame);
  Finish(x, y, tile::kBlock);
}

void Board::PaintMetal(int x, int y) {
  CellPen pen(display, x, y);
  pen.Box(0, 0, 15, 15, kGold);
  Rivets(pen);
  Finish(x, y, tile::kMetal);
}

void Board::PaintSteelWall(int x, int y) {
  CellPen pen(display, x, y);
  pen.Box(0, 0, 15, 15, kLightGrey);
  Rivets(pen);
  Finish(x, y, tile::kSteelWall);
}

void Board::PaintBrickWall(int x, int y) {
  CellPen pen(display, x, y);
  pen.Box(0, 0, 15, 15, kGold);
  // The mortar in shadow, then its lit edges.
  pen.Line(8, 1, 8, 6, kDarkGrey);
  pen.Line(10, 1, 10, 6, kDarkGrey);
  pen.Line(0, 6, 15, 6, kDarkGrey);
  pen.Line(0, 8, 15, 8, kDarkGrey);
  pen.Line(0, 9, 0, 15, kDarkGrey);
  pen.Line(2, 9, 2, 15, kDarkGrey);
  pen.Line(0, 14, 15, 14, kDarkGrey);
  pen.Line(0, 0, 15, 0, kDarkGrey);
  pen.Line(9, 0, 9, 7, kWhite);
  pen.Line(1, 8, 1, 14, kWhite);
  pen.Line(0, 7, 15, 7, kWhite);
  pen.Line(0, 15, 15, 15, kWhite);
  Finish(x, y, tile::kBrickWall);
}

void Board::PaintValve(int x, int y, int d) {
  CellPen pen(display, x, y);
  pen.Box(0, 0, 15, 15, kGreen);
  pen.Panel(0, 0, 15, 15, kSunkenFrame);
  if (d < 0) {
    pen.Box(5, 7, 13, 8, kWhite);
    pen.Line(5, 5, 3, 7, kWhite);
    pen.Line(5, 10, 3, 8, kWhite);
    pen.Line(5, 6, 5, 9, kWhite);
    pen.Line(4, 7, 4, 8, kWhite);
  } else {
    pen.Box(2, 7, 10, 8, kWhite);
    pen.Line(10, 5, 12, 7, kWhite);
    pen.Line(10, 10, 12, 8, kWhite);
    pen.Line(10, 6, 10, 9, kWhite);
    pen.Line(11, 7, 11, 8, kWhite);
  }
  Finish(x, y, d < 0 ? tile::kValveLeft : tile::kValveRight);
}

void Board::PaintExit(int x, int y, int d) {
  CellPen pen(display, x, y);
  pen.Box(0, 0, 15, 15, kBlack);
  if (d > 0) {
    pen.Box(0, 0, 15, 4, kLightCyan);
    pen.Box(3, 5, 12, 15, kLightCyan);
    pen.Outline({{1, 1}, {14, 1}, {14, 3}, {11, 3}, {11, 14}, {4, 14}, {4, 3}, {1, 3}}, kGreen);
  } else {
    pen.Box(0, 11, 15, 15, kLightCyan);
    pen.Box(3, 0, 12, 10, kLightCyan);
    pen.Outline({{1, 14}, {14, 14}, {14, 12}, {11, 12}, {11, 1}, {4, 1}, {4, 12}, {1, 12}}, kGreen);
  }
  Finish(x, y, d > 0 ? tile::kExitTop : tile::kExitBottom);
}

void Board::PaintThorns(int x, int y, int d) {
  CellPen pen(display, x, y);
  pen.Box(0, 0, 15, 15, kBlack);
  if (d > 0) {
    pen.Outline({{0, 15}, {0, 13}, {1, 13}, {4, 3}, {7, 13}, {8, 13}, {11, 3}, {14, 13}, {15, 13}, {15, 15}},
                kLightMagenta);
    pen.Fill(4, 10, kLightMagenta, kLightMagenta);
  } else {
    pen.Outline({{0, 0}, {0, 2}, {1, 2}, {4, 12}, {7, 2}, {8, 2}, {11, 12}, {14, 2}, {15, 2}, {15, 0}}, kLightMagenta);
    pen.Fill(4, 4, kLightMagenta, kLightMagenta);
  }
  pen.Line(4, 0, 4, 15, kLightMagenta);
  pen.Line(11, 0, 11, 15, kLightMagenta);
  Finish(x, y, d > 0 ? tile::kThornsUp : tile::kThornsDown);
}

void Board::PaintSoil(int x, int y) {
  CellPen pen(display, x, y);
  pen.Box(0, 0, 15, 15, kBrown);
  int grains = RoundHalfEven(5 + 5 * random.Next());
  for (int n = 0; n < grains; ++n) {
    // Truncation keeps every grain inside the square (0..14).
    int i = static_cast<int>(15 * random.Next());
    int j = static_cast<int>(15 * random.Next());
    pen.Dot(i, j, kBlack);
  }
  Finish(x, y, tile::kSoil);
}

void Board::PaintBridge(int x, int y, int d) {
  CellPen pen(display, x, y);
  pen.Box(0, 0, 15, 15, kBlue);
  if (d > 0)
    pen.Box(0, 0, 15, 2, kWhite);
  else
    pen.Box(0, 13, 15, 15, kWhite);
  // The fringe: a random walk of its length, one step of -1, 0 or +1 per
  // column, hanging from the deck (or rising from it) 1 to 11 pixels.
  int j0 = d > 0 ? 3 : 12;
  int h = 0;
  for (int i = 0; i < 16; ++i) {
    h += static_cast<int>(std::floor(3 * random.Next() - 1));
    h = h < 0 ? 0 : h > 10 ? 10 : h;
    pen.Line(i, j0, i, j0 + d * h, kWhite);
  }
  Finish(x, y, d > 0 ? tile::kBridgeDown : tile::kBridgeUp);
}

void Board::PlaceCommand(int x, int y, int code) {
  if (level.CellIsFree(x, y)) DrawCommand(x, y, code);
}

void Board::DrawCommand(int x, int y, int code) {
  CellPen pen(display, x, y);
  pen.Box(0, 0, 15, 15, kYellow);
  pen.Panel(0, 0, 15, 15, kRaisedFrame);
  constexpr double kPi = std::numbers::pi;
  switch (code) {
    case tile::kAntigravity:
      // A white disc between two arcs that turn round it.
      pen.Circle(7, 7, 2, kBlack);
      pen.Fill(7, 7, kWhite, kBlack);
      pen.Arc(7, 7, 5, kBlack, 0, kPi / 2);
      pen.Arc(7, 7, 5, kBlack, kPi, 3 * kPi / 2);
      pen.Line(7, 2, 9, 4, kBlack);
      pen.Line(7, 12, 5, 10, kBlack);
      break;
    case tile::kBarricade:
      pen.Outline({{4, 2},
                   {7, 5},
                   {10, 2},
                   {12, 2},
                   {12, 4},
                   {9, 7},
                   {12, 10},
                   {12, 12},
                   {10, 12},
                   {7, 9},
                   {4, 12},
                   {2, 12},
                   {2, 10},
                   {5, 7},
                   {2, 4},
                   {2, 2}},
                  kBlack);
      pen.Fill(7, 7, kWhite, kBlack);
      break;
    case tile::kBridgeCommand:
      // An arch whose circle is centred just above the cell, sagging to
      // (7, 7), over a deck on two posts; the span between is filled.
      pen.Arc(7, -1, 8, kBlack, 3 * kPi / 2 - 0.7, 3 * kPi / 2 + 0.7);
      pen.Line(2, 10, 12, 10, kBlack);
      pen.Line(2, 10, 2, 6, kBlack);
      pen.Line(12, 10, 12, 6, kBlack);
      pen.Fill(7, 9, kBlack, kBlack);
      break;
  }
  Finish(x, y, static_cast<char>(code));
}

}  // namespace morv
