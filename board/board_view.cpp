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
    for (int x = kInteriorLeft; x <= kInteriorRight; ++x)
      // Empty is the cleared black.
      if (const char c = level.At(x, y); c != tile::kEmpty) DrawCell(x, y, c);
}

void Board::ToggleMarker(int x, int y) { ToggleMarker(x, y, level.At(x, y)); }

void Board::ToggleMarker(int x, int y, char c) {
  // Plain variables, not a structured binding: older compilers cannot
  // capture those in a lambda.
  const auto [cellX, cellY] = CellToPixel(x, y);
  const int px = cellX, py = cellY;
  auto flip = [&](int i, int j, int mask) { display.SetPixel(px + i, py + j, display.Pixel(px + i, py + j) ^ mask); };
  const std::optional<Tile> t = TileOfCell(c);
  if (t && RowOf(*t).markerOutline) {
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
  MoveMarker(x, y, mx > 0 && my > 0 ? level.At(mx, my) : tile::kEmpty, level.At(x, y));
}

void Board::MoveMarker(int x, int y, char from, char to) {
  if (mx > 0 && my > 0) ToggleMarker(mx, my, from);
  ToggleMarker(x, y, to);
  mx = x;
  my = y;
}

}  // namespace morv
