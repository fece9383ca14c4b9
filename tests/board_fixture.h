// A board on a headless screen for the painter and board view tests, with
// helpers to read a cell's square.
#pragma once

#include <gtest/gtest.h>

#include "board/board.h"
#include "test_support.h"

namespace morv::test {

struct BoardHarness {
  BoardHarness() { SetGamePalette(h.display); }

  // The colour of point (i, j) of cell (x, y).
  int At(int x, int y, int i, int j) const {
    auto [px, py] = CellToPixel(x, y);
    return h.display.Pixel(px + i, py + j);
  }
  Image Square(int x, int y) const {
    auto [px, py] = CellToPixel(x, y);
    return h.display.Capture(px, py, px + 15, py + 15);
  }
  // The cells of the visible board whose squares differ between two
  // pictures of the whole screen.
  static int DifferentCells(const Image& a, const Image& b) {
    int cells = 0;
    for (int y = kInteriorTop; y <= kInteriorBottom; ++y)
      for (int x = kInteriorLeft; x <= kInteriorRight; ++x) {
        auto [px, py] = CellToPixel(x, y);
        bool differs = false;
        for (int j = 0; j < 16 && !differs; ++j)
          for (int i = 0; i < 16 && !differs; ++i) differs = a.At(px + i, py + j) != b.At(px + i, py + j);
        cells += differs;
      }
    return cells;
  }
  Image Screen() const { return h.display.Capture(0, 0, kScreenWidth - 1, kScreenHeight - 1); }

  Harness h;
  Level& level = h.game.level;
  Board& board = h.game.board;
};

}  // namespace morv::test
