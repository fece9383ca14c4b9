// The board view: the whole-board redraw and the marker, highlighted by
// exclusive-or so that drawing it a second time removes it.

#include "board/board.h"

namespace morv {

void Board::DrawBoard() {
  // The clearing wipes any highlight, and with no marker position no painter
  // toggles one during the redraw.
  mx = my = 0;
  display.Clear();
  for (int y = kInteriorTop; y <= kInteriorBottom; ++y)
    for (int x = kInteriorLeft; x <= kInteriorRight; ++x) {
      char c = level.At(x, y);
      if (IsCommand(c)) {
        // PlaceCommand takes one from the stock; give it back first.
        ++level.commandStock[c + 1];
        PlaceCommand(x, y, c);
        continue;
      }
      switch (c) {
        case tile::kBrickWall: PaintBrickWall(x, y); break;
        case tile::kSteelWall: PaintSteelWall(x, y); break;
        case tile::kBlock: PaintBlock(x, y); break;
        case tile::kBridgeDown: PaintBridge(x, y, +1); break;
        case tile::kBridgeUp: PaintBridge(x, y, -1); break;
        case tile::kSoil: PaintSoil(x, y); break;
        case tile::kMetal: PaintMetal(x, y); break;
        case tile::kThornsUp: PaintThorns(x, y, +1); break;
        case tile::kThornsDown: PaintThorns(x, y, -1); break;
        case tile::kExitTop: PaintExit(x, y, +1); break;
        case tile::kExitBottom: PaintExit(x, y, -1); break;
        case tile::kValveLeft: PaintValve(x, y, -1); break;
        case tile::kValveRight: PaintValve(x, y, +1); break;
        default: break;  // empty (and anything else) is the cleared black
      }
    }
}

void Board::ToggleMarker(int x, int y) {
  // Plain variables, not a structured binding: older compilers cannot
  // capture those in a lambda.
  const auto [cellX, cellY] = CellToPixel(x, y);
  const int px = cellX, py = cellY;
  auto flip = [&](int i, int j, int mask) { display.SetPixel(px + i, py + j, display.Pixel(px + i, py + j) ^ mask); };
  char c = level.At(x, y);
  if (IsCommand(c) || c == tile::kValveLeft || c == tile::kValveRight) {
    // An outline, so that the symbol or arrow stays readable.
    for (int i = 0; i < 16; ++i) {
      flip(i, 0, 7);
      flip(i, 15, 7);
    }
    for (int j = 1; j < 15; ++j) {
      flip(0, j, 7);
      flip(15, j, 7);
    }
  } else {
    for (int j = 0; j < 16; ++j)
      for (int i = 0; i < 16; ++i) flip(i, j, 15);
  }
}

void Board::MoveMarker(int x, int y) {
  if (mx > 0 && my > 0) ToggleMarker(mx, my);
  ToggleMarker(x, y);
  mx = x;
  my = y;
}

}  // namespace morv
