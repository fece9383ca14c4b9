// The tile table: every tile a grid cell may hold, one row each. Everything
// that asks about a tile reads its row: the character in the grid (which is
// also the tile's code in world files), its letter in text levels and the
// World Builder's key that places it, whether the ball and blocks pass
// through it, whether the marker may enter it, how the marker is drawn over
// it, what the area tools' mirrors turn it into, and its name in the level
// tool. The painter of each tile is chosen by a switch over Tile in
// board/tile_painter.cpp, which the compiler checks for a missing tile.
//
// A new tile is one enumerator, one row here and one painter.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace morv {

enum class Tile : std::uint8_t {
  kEmpty,
  kBrickWall,
  kSteelWall,
  kMetal,
  kBlock,
  kSoil,
  kBridgeDown,  // deck on top
  kBridgeUp,    // deck at the bottom
  kThornsUp,
  kThornsDown,
  kExitTop,
  kExitBottom,
  kValveLeft,
  kValveRight,
  kAntigravity,  // the three command cells, in the order of their kinds
  kBarricade,
  kBridgeCommand,
};
inline constexpr int kTileCount = static_cast<int>(Tile::kBridgeCommand) + 1;

struct TileRow {
  Tile tile;
  // The grid's character; world files store it as the tile's code (7 bits).
  char cell;
  // The text level's letter, and the World Builder's key that places it.
  char letter;
  // Its name in the level tool.
  const char* name;
  // The ball falls and steps through it and blocks fall into it.
  bool free;
  // The marker may step onto it (it may always step off where it stands).
  bool markerEnters;
  // The marker is an outline over it, so that a symbol stays readable,
  // instead of the inverted square.
  bool markerOutline;
  // Command kind 1..3 for a command cell, 0 for every other tile.
  int commandKind;
  // What the area tools' left-right and up-down mirrors turn it into.
  Tile mirroredLeftRight;
  Tile mirroredUpDown;
};

// In the order of Tile: kTiles[static_cast<int>(t)].tile == t.
inline constexpr std::array<TileRow, kTileCount> kTiles = {{
    // tile, cell, letter, name, free, marker enters, outline, kind, left-right, up-down
    {Tile::kEmpty, ' ', ' ', "empty", true, true, false, 0, Tile::kEmpty, Tile::kEmpty},
    {Tile::kBrickWall, 'W', 'W', "brick wall", false, true, false, 0, Tile::kBrickWall, Tile::kBrickWall},
    {Tile::kSteelWall, 'V', 'V', "steel wall", false, true, false, 0, Tile::kSteelWall, Tile::kSteelWall},
    {Tile::kMetal, 'M', 'M', "metal", false, false, false, 0, Tile::kMetal, Tile::kMetal},
    {Tile::kBlock, 'B', 'B', "block", false, true, false, 0, Tile::kBlock, Tile::kBlock},
    {Tile::kSoil, 'S', 'S', "soil", false, true, false, 0, Tile::kSoil, Tile::kSoil},
    // The bridges stay as they are under the up-down mirror: the tools turn
    // only what has a direction of its own in play.
    {Tile::kBridgeDown, 'R', 'R', "bridge, deck on top", false, true, false, 0, Tile::kBridgeDown, Tile::kBridgeDown},
    {Tile::kBridgeUp, 'I', 'I', "bridge, deck at the bottom", false, true, false, 0, Tile::kBridgeUp, Tile::kBridgeUp},
    {Tile::kThornsUp, 'T', 'T', "thorns pointing up", false, true, false, 0, Tile::kThornsUp, Tile::kThornsDown},
    {Tile::kThornsDown, 'U', 'U', "thorns pointing down", false, true, false, 0, Tile::kThornsDown, Tile::kThornsUp},
    {Tile::kExitTop, 'E', 'E', "exit, open at the top", false, true, false, 0, Tile::kExitTop, Tile::kExitBottom},
    {Tile::kExitBottom, 'F', 'F', "exit, open at the bottom", false, true, false, 0, Tile::kExitBottom, Tile::kExitTop},
    {Tile::kValveLeft, '<', '<', "valve, leftward", false, true, true, 0, Tile::kValveRight, Tile::kValveLeft},
    {Tile::kValveRight, '>', '>', "valve, rightward", false, true, true, 0, Tile::kValveLeft, Tile::kValveRight},
    {Tile::kAntigravity, 0, '1', "antigravity command", true, true, true, 1, Tile::kAntigravity, Tile::kAntigravity},
    {Tile::kBarricade, 1, '2', "barricade command", true, true, true, 2, Tile::kBarricade, Tile::kBarricade},
    {Tile::kBridgeCommand, 2, '3', "bridge command", true, true, true, 3, Tile::kBridgeCommand, Tile::kBridgeCommand},
}};

namespace tile_detail {
// Each row stands at its tile's place, and no two rows share a grid
// character or a letter: the lookups below depend on both. World files
// store a cell in 7 bits, and "*", "," and "." mark the ball start in
// world files and text levels, so no tile may take them.
constexpr bool IsStartMarkerCharacter(char c) { return c == '*' || c == ',' || c == '.'; }
constexpr bool RowsInOrderAndDistinct() {
  for (int i = 0; i < kTileCount; ++i) {
    if (static_cast<int>(kTiles[i].tile) != i) return false;
    if (static_cast<unsigned char>(kTiles[i].cell) > 127 || IsStartMarkerCharacter(kTiles[i].cell) ||
        IsStartMarkerCharacter(kTiles[i].letter))
      return false;
    for (int j = 0; j < i; ++j)
      if (kTiles[i].cell == kTiles[j].cell || kTiles[i].letter == kTiles[j].letter) return false;
  }
  return true;
}
static_assert(RowsInOrderAndDistinct(), "a row of kTiles is out of order, repeats a character or takes a start marker");
}  // namespace tile_detail

constexpr const TileRow& RowOf(Tile t) { return kTiles[static_cast<int>(t)]; }
constexpr char CellOf(Tile t) { return RowOf(t).cell; }

namespace tile_detail {
// The row index of each grid character, -1 for a character that is no tile.
constexpr std::array<std::int8_t, 256> IndexByCell() {
  std::array<std::int8_t, 256> index{};
  index.fill(-1);
  for (int i = 0; i < kTileCount; ++i) index[static_cast<unsigned char>(kTiles[i].cell)] = static_cast<std::int8_t>(i);
  return index;
}
inline constexpr std::array<std::int8_t, 256> kIndexByCell = IndexByCell();
// Whether each grid character is a free tile: one load for the ball rules
// and the solver, which ask it at every step.
constexpr std::array<bool, 256> FreeByCell() {
  std::array<bool, 256> free{};
  for (const TileRow& row : kTiles) free[static_cast<unsigned char>(row.cell)] = row.free;
  return free;
}
inline constexpr std::array<bool, 256> kFreeByCell = FreeByCell();
}  // namespace tile_detail

// The tile a grid character stands for, or none.
constexpr std::optional<Tile> TileOfCell(char c) {
  const std::int8_t i = tile_detail::kIndexByCell[static_cast<unsigned char>(c)];
  if (i < 0) return std::nullopt;
  return static_cast<Tile>(i);
}

// The tile a text level's letter (or a World Builder key) stands for, or
// none; the start markers are not tiles.
constexpr std::optional<Tile> TileOfLetter(char letter) {
  for (const TileRow& row : kTiles)
    if (row.letter == letter) return row.tile;
  return std::nullopt;
}

// Whether the grid character is a tile at all, and whether it is free (a
// character that is no tile is not).
constexpr bool IsTile(char c) { return tile_detail::kIndexByCell[static_cast<unsigned char>(c)] >= 0; }
constexpr bool IsFreeCell(char c) { return tile_detail::kFreeByCell[static_cast<unsigned char>(c)]; }

// Whether the marker may step from a cell holding `from` onto one holding
// `to`: a tile that keeps the marker out still lets it leave when it
// stands on such a tile already.
constexpr bool MarkerMayStep(char from, char to) {
  const std::optional<Tile> a = TileOfCell(from), b = TileOfCell(to);
  const bool entersTo = !b || RowOf(*b).markerEnters;
  const bool entersFrom = !a || RowOf(*a).markerEnters;
  return entersTo || !entersFrom;
}

}  // namespace morv
