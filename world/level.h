// The one level in memory: a 42 x 30 grid of tile characters (the border is
// always brick wall) with its settings, and the snapshot that lets a run or a
// failed load be undone. Also the program flags, which the world file and
// the high-score code share with the shell.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "world/tiles.h"

namespace morv {

inline constexpr int kGridWidth = 42;
inline constexpr int kGridHeight = 30;
inline constexpr int kInteriorLeft = 2, kInteriorRight = 41;
inline constexpr int kInteriorTop = 2, kInteriorBottom = 29;

// Tile characters: the grid's character of each row of the tile table.
namespace tile {
inline constexpr char kEmpty = CellOf(Tile::kEmpty);
inline constexpr char kBrickWall = CellOf(Tile::kBrickWall);
inline constexpr char kSteelWall = CellOf(Tile::kSteelWall);
inline constexpr char kMetal = CellOf(Tile::kMetal);
inline constexpr char kBlock = CellOf(Tile::kBlock);
inline constexpr char kSoil = CellOf(Tile::kSoil);
inline constexpr char kBridgeDown = CellOf(Tile::kBridgeDown);  // deck on top
inline constexpr char kBridgeUp = CellOf(Tile::kBridgeUp);      // deck at the bottom
inline constexpr char kThornsUp = CellOf(Tile::kThornsUp);
inline constexpr char kThornsDown = CellOf(Tile::kThornsDown);
inline constexpr char kExitTop = CellOf(Tile::kExitTop);
inline constexpr char kExitBottom = CellOf(Tile::kExitBottom);
inline constexpr char kValveLeft = CellOf(Tile::kValveLeft);
inline constexpr char kValveRight = CellOf(Tile::kValveRight);
inline constexpr char kAntigravity = CellOf(Tile::kAntigravity);  // command cells: code = kind - 1
inline constexpr char kBarricade = CellOf(Tile::kBarricade);
inline constexpr char kBridgeCommand = CellOf(Tile::kBridgeCommand);
}  // namespace tile

// A cell is a command cell exactly when its code is below 3.
inline bool IsCommand(char c) { return static_cast<unsigned char>(c) < 3; }

// The tiles the ball may start on: leftward valve, rightward valve, empty.
inline constexpr const char* kStartTiles = "<> ";

// Program flags (one integer used as a set of bits).
enum ProgramFlag : std::int16_t {
  kFileError = 1,
  kEditorMode = 2,
  kUnsavedChanges = 4,
};

struct Cell {
  std::int16_t x = 0;
  std::int16_t y = 0;
  bool operator==(const Cell&) const = default;
};

// The bounds of a level's settings, which every reader, writer and dialog
// keeps: a level outside them is refused, never stored.
inline constexpr int kMaxFallLimit = 27;
inline constexpr int kMaxCommandStock = 255;
inline constexpr int kMaxCost = 100;  // a command's cost and the time cost
inline constexpr int kMaxTitle = 30;  // characters

// The marker's start in a new level (a level's initialSquare may be any
// interior cell).
inline constexpr Cell kDefaultInitialSquare{21, 15};

struct Level {
  Level() { SetDefaults(); }

  // Brick wall on the border, empty inside, every setting at its default.
  void SetDefaults();
  // The settings' defaults alone (the editor's new level uses them too).
  void SetDefaultSettings();

  // Cells are addressed x = 1..42, y = 1..30; callers keep to that range.
  char At(int x, int y) const { return grid[y - 1][x - 1]; }
  void Set(int x, int y, char c) { grid[y - 1][x - 1] = c; }

  // " " or a command code. A column outside 1..42 counts as free without the
  // grid being read.
  bool CellIsFree(int x, int y) const;

  bool BallStartSet() const { return ballStart.x > 0; }

  bool operator==(const Level&) const = default;

  // Their defaults are set by SetDefaults.
  std::array<std::array<char, kGridWidth>, kGridHeight> grid{};  // [y-1][x-1]
  Cell ballStart;
  Cell initialSquare;
  std::int16_t horizontalDirection = 0;
  std::int16_t verticalDirection = 0;
  std::int16_t fallLimit = 0;
  std::array<std::int16_t, 4> commandStock{};  // [1..3]
  std::array<std::int16_t, 4> commandCost{};   // [1..3]
  std::int16_t timeCost = 0;
  std::string title;
};

// The snapshot that lets a run or a failed load be undone: KeepSnapshot
// copies the live level into it, RestoreSnapshot copies it back. It holds
// the grid and every setting; nothing is drawn.
inline void KeepSnapshot(const Level& level, Level& snapshot) { snapshot = level; }
inline void RestoreSnapshot(Level& level, const Level& snapshot) { level = snapshot; }

}  // namespace morv
