// The board: the tile painters that put a tile into a cell of the level and
// draw it in the cell's 16 x 16 square, the whole-board redraw, the marker
// (the one highlighted cell, the cursor of a run and of the editor) and the
// falling-block list that painting a block feeds. A Board draws on the
// display with the program's random generator (soil grains, bridge fringes)
// and works on the one level; it owns only the marker position and the
// falling-block list.
#pragma once

#include <string>
#include <utility>

#include "base/display.h"
#include "base/random.h"
#include "world/level.h"

namespace morv {

// The top-left pixel of cell (x, y): (16x - 32, 16y). The interior fills
// pixel rows 32..479; the rows above are left to the title and status bars.
std::pair<int, int> CellToPixel(int x, int y);

// The interior cell that shows pixel (px, py), as a pointer finds it; false
// for a pixel off the interior (the bars above it).
bool PixelToCell(int px, int py, int& x, int& y);

// One entry of the falling-block list: column then row, each as two
// characters, a space before a single digit (column 5, row 12 is " 512").
std::string FallingBlockEntry(int x, int y);

class Board {
 public:
  Board(Display& d, Random& r, Level& l) : display(d), random(r), level(l) {}

  // Sets and paints cell (x, y) from a tile character; "1".."3" put command
  // cells without taking from the stock, "," and "." make valves, and any
  // character without a tile leaves cell and screen unchanged.
  void PlaceTile(int x, int y, char c);

  // The painters. Each fills its whole square, writes its character into the
  // cell and, when the marker is shown on the cell, shows it again over the
  // new tile. d (+1 or -1) picks one of a tile's two variants.
  void PaintEmpty(int x, int y);
  void PaintBlock(int x, int y);
  void PaintMetal(int x, int y);
  void PaintSteelWall(int x, int y);
  void PaintBrickWall(int x, int y);
  void PaintValve(int x, int y, int d);   // -1 "<", +1 ">"
  void PaintExit(int x, int y, int d);    // +1 "E", -1 "F"
  void PaintThorns(int x, int y, int d);  // +1 "T", -1 "U"
  void PaintSoil(int x, int y);
  void PaintBridge(int x, int y, int d);  // +1 "R", -1 "I"
  // Puts command code 0..2 on a free cell and takes one from its stock;
  // on a cell that is not free nothing happens.
  void PlaceCommand(int x, int y, int code);

  // Clears the screen and paints every interior cell; no marker is shown
  // afterwards. Every block over a free cell adds an entry to fallingBlocks.
  void DrawBoard();
  // Shows the highlight on cell (x, y), or removes it when it is shown
  // there: an outline on command cells and valves, the inverted square on
  // everything else. The marker position is not changed.
  void ToggleMarker(int x, int y);
  // Hides the marker where it is shown, shows it on (x, y) and records it.
  void MoveMarker(int x, int y);

  Display& display;
  Random& random;
  Level& level;
  // The cell where the marker is shown, (0, 0) when none is.
  int mx = 0;
  int my = 0;
  // Four characters for each block that may have to fall (FallingBlockEntry).
  std::string fallingBlocks;

 private:
  // Writes the cell and shows the marker again when it stands there.
  void Finish(int x, int y, char c);
};

}  // namespace morv
