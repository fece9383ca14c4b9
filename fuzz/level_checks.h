// What every fuzz target that produces a level checks: the invariants that
// the rest of the game relies on for a level it has read.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "world/level.h"

namespace morv::fuzz {

inline void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

// Every cell a tile, the ball start (when set) on an interior cell that can
// hold it, every setting within the level's ranges.
inline bool InRange(const Level& level) {
  for (int y = kInteriorTop; y <= kInteriorBottom; ++y)
    for (int x = kInteriorLeft; x <= kInteriorRight; ++x)
      if (!IsTile(level.At(x, y))) return false;
  if (level.BallStartSet()) {
    int x = level.ballStart.x, y = level.ballStart.y;
    if (x < kInteriorLeft || x > kInteriorRight || y < kInteriorTop || y > kInteriorBottom) return false;
    char c = level.At(x, y);
    if (c != ' ' && c != '<' && c != '>') return false;
  }
  const Cell& s = level.initialSquare;
  if (s.x < kInteriorLeft || s.x > kInteriorRight || s.y < kInteriorTop || s.y > kInteriorBottom) return false;
  if (level.fallLimit < 0 || level.fallLimit > kMaxFallLimit || level.timeCost < 0 || level.timeCost > kMaxCost)
    return false;
  for (int k = 1; k <= 3; ++k)
    if (level.commandStock[k] < 0 || level.commandStock[k] > kMaxCommandStock || level.commandCost[k] < 0 ||
        level.commandCost[k] > kMaxCost)
      return false;
  if (level.title.size() > kMaxTitle) return false;
  for (char c : level.title)
    if (c < 32 || c > 126) return false;
  return true;
}

// A level that a reader could not produce by accident: the border is "#",
// so any write to it shows.
inline Level Marked() {
  Level level;
  for (int x = 1; x <= kGridWidth; ++x) level.Set(x, 1, '#'), level.Set(x, kGridHeight, '#');
  for (int y = 1; y <= kGridHeight; ++y) level.Set(1, y, '#'), level.Set(kGridWidth, y, '#');
  level.Set(9, 9, 'B');
  level.title = "before";
  return level;
}

}  // namespace morv::fuzz
