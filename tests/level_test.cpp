/*
 * Tests two parts of Level: which cells count as free, and whether a snapshot brings back a level
 * changed after it was taken.
 */
#include "world/level.h"

#include <gtest/gtest.h>

namespace morv {
namespace {

TEST(Level, CellIsFree) {
  Level level;
  // A barricade still counts as free, while the 'S' beside it doesn't.
  level.Set(5, 5, tile::kBarricade);
  level.Set(6, 5, 'S');
  EXPECT_TRUE(level.CellIsFree(4, 5));
  EXPECT_TRUE(level.CellIsFree(5, 5));
  EXPECT_FALSE(level.CellIsFree(6, 5));
  EXPECT_FALSE(level.CellIsFree(1, 5));  // the border
  EXPECT_TRUE(level.CellIsFree(0, 5));   // outside the columns: free, grid not read
  EXPECT_TRUE(level.CellIsFree(43, 99));
}

TEST(Level, SnapshotKeepsAndRestoresEverything) {
  Level level, snapshot;
  level.Set(10, 10, 'B');
  level.ballStart = {3, 4};
  level.title = "Before";
  KeepSnapshot(level, snapshot);
  // A separate copy, so the final comparison doesn't rely on the snapshot being right.
  const Level before = level;

  // Changes cells, stock, cost and single settings alike, so a field missed by the snapshot shows
  // up as a difference.
  level.Set(10, 10, ' ');
  level.Set(11, 12, tile::kBridgeCommand);
  level.commandStock[3] = 7;
  level.commandCost[2] = 99;
  level.title = "After";
  level.ballStart = {20, 20};
  level.initialSquare = {2, 2};
  level.horizontalDirection = -1;
  level.verticalDirection = -1;
  level.fallLimit = 0;
  level.timeCost = 50;
  RestoreSnapshot(level, snapshot);
  EXPECT_EQ(level, before);
  // The ball start and the initial square are independent settings.
  EXPECT_EQ(level.initialSquare, (Cell{21, 15}));
}

}  // namespace
}  // namespace morv
