/*
 * Gives a level its defaults and tells whether a cell is free.
 */
#include "world/level.h"

namespace morv {

void Level::SetDefaultSettings() {
  ballStart = {0, 0};
  initialSquare = kDefaultInitialSquare;
  horizontalDirection = 1;
  verticalDirection = 1;
  fallLimit = 10;
  // Command kinds count from 1, so entry 0 stays 0.
  commandStock = {0, 100, 100, 100};
  commandCost = {0, 10, 10, 10};
  timeCost = 1;
  title.clear();
}

void Level::SetDefaults() {
  for (int y = 1; y <= kGridHeight; ++y)
    for (int x = 1; x <= kGridWidth; ++x) {
      bool border = x == 1 || x == kGridWidth || y == 1 || y == kGridHeight;
      Set(x, y, border ? tile::kBrickWall : tile::kEmpty);
    }
  SetDefaultSettings();
}

bool Level::CellIsFree(int x, int y) const {
  // Only the column is guarded: At indexes the grid unchecked, so y must be 1 to 30.
  if (x < 1 || x > kGridWidth) return true;
  return IsFreeCell(At(x, y));
}

}  // namespace morv
