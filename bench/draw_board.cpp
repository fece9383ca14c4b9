// How long a full redraw takes. The first board has all 1120 interior cells
// soil and bridges, whose grains and fringes are drawn afresh every time; the
// second thorns and command cells, whose looks use flood fills. Prints the
// mean time of one DrawBoard for each.

#include <chrono>
#include <cstdio>
#include <string>

#include "board/board.h"

namespace {

double MillisPerRedraw(const std::string& kinds) {
  using namespace morv;
  Display display;
  Random random;
  Level level;
  for (int y = kInteriorTop; y <= kInteriorBottom; ++y)
    for (int x = kInteriorLeft; x <= kInteriorRight; ++x) level.Set(x, y, kinds[(x + y) % kinds.size()]);
  Board board(display, random, level);

  board.DrawBoard();  // warm up
  const int rounds = 1000;
  auto start = std::chrono::steady_clock::now();
  for (int n = 0; n < rounds; ++n) board.DrawBoard();
  std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  return took.count() / rounds;
}

}  // namespace

int main() {
  std::printf("DrawBoard, 1120 soil and bridge cells:    %.3f ms per redraw\n", MillisPerRedraw("SRI"));
  std::printf("DrawBoard, 1120 thorns and command cells: %.3f ms per redraw\n",
              MillisPerRedraw(std::string("TU\0\1\2", 5)));
  return 0;
}
