// Small random levels for the tests and the fuzz targets that compare the
// rules with the game and the solver with brute force: a few rows and
// columns of random tiles in the top left corner, walled in, with the ball
// start on an empty cell and the marker somewhere inside.
#pragma once

#include <cstdint>
#include <functional>

#include "world/level.h"

namespace morv::test {

// The sanitizer build runs the same checks on fewer random levels: it is
// some ten times slower.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr int kRandomLevelShare = 4;
#else
inline constexpr int kRandomLevelShare = 1;
#endif

// next(n) gives a number in 0..n-1 (from a seed, or from fuzzer bytes).
// Outside the corner the board is `outside`: metal keeps the marker in it.
inline Level RandomSmallLevel(const std::function<int(int)>& next, int width, int height,
                              char outside = tile::kBrickWall) {
  static const char kTiles[] = "      WWVMBSS<>EEFTU RI";
  Level level;
  for (int y = kInteriorTop; y <= kInteriorBottom; ++y)
    for (int x = kInteriorLeft; x <= kInteriorRight; ++x) {
      const bool inside = x < kInteriorLeft + width && y < kInteriorTop + height;
      char c = outside;
      if (inside) {
        const int pick = next(28);
        c = pick < 23 ? kTiles[pick] : pick < 25 ? ' ' : static_cast<char>(pick - 25);  // commands 0..2
      }
      level.Set(x, y, c);
    }
  const int bx = kInteriorLeft + next(width), by = kInteriorTop + next(height);
  level.Set(bx, by, tile::kEmpty);
  // An exit somewhere, so that many of the levels can be solved.
  level.Set(kInteriorLeft + next(width), kInteriorTop + height - 1, tile::kExitTop);
  level.ballStart = {static_cast<std::int16_t>(bx), static_cast<std::int16_t>(by)};
  level.initialSquare = {static_cast<std::int16_t>(kInteriorLeft + next(width)),
                         static_cast<std::int16_t>(kInteriorTop + next(height))};
  if (level.At(level.initialSquare.x, level.initialSquare.y) == tile::kMetal)
    level.Set(level.initialSquare.x, level.initialSquare.y, tile::kEmpty);
  level.horizontalDirection = next(2) ? 1 : -1;
  level.verticalDirection = next(4) ? 1 : -1;
  level.fallLimit = static_cast<std::int16_t>(next(6));
  for (int k = 1; k <= 3; ++k) {
    level.commandStock[k] = static_cast<std::int16_t>(next(outside == tile::kMetal ? 2 : 3));
    level.commandCost[k] = static_cast<std::int16_t>(next(12));
  }
  level.timeCost = static_cast<std::int16_t>(1 + next(3));
  return level;
}

}  // namespace morv::test
