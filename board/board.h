// The board: the tile painters that put a tile into a cell of the level and
// draw it in the cell's 16 x 16 square, the whole-board redraw and the marker
// (the one highlighted cell, the cursor of a run and of the editor). A Board
// draws on the display with the program's random generator (soil grains,
// bridge fringes) and works on the one level; it owns only the marker
// position. During a run it is a view: DrawCell shows the run's cells
// without writing them anywhere, and nothing here changes a stock or the
// falling-block list (the run keeps those, play/ball_rules.h).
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
  // cells without taking from the stock, a command code takes one from its
  // stock (the editor's moves give it back first), "," and "." make valves,
  // and any character without a tile leaves cell and screen unchanged.
  void PlaceTile(int x, int y, char c);

  // Draws tile character c (a tile of the grid or a command code) in cell
  // (x, y) as its painter does, writing nothing, and shows the marker again
  // when it stands there; any other character draws nothing.
  void DrawCell(int x, int y, char c);

  // Paints tile t in cell (x, y) with its painter, writing its character;
  // a command's look goes over whatever the cell held, and the stock is not
  // touched.
  void Paint(int x, int y, Tile t);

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
  // Puts command code 0..2 on a free cell; on a cell that is not free
  // nothing happens. The stock is not touched.
  void PlaceCommand(int x, int y, int code);

  // Clears the screen and paints every interior cell; no marker is shown
  // afterwards. The level is left as it was.
  void DrawBoard();
  // Shows the highlight on cell (x, y), or removes it when it is shown
  // there: an outline on command cells and valves, the inverted square on
  // everything else. The marker position is not changed. The cell's tile is
  // the level's, or c when given (a run's cell).
  void ToggleMarker(int x, int y);
  void ToggleMarker(int x, int y, char c);
  // Hides the marker where it is shown, shows it on (x, y) and records it;
  // with from and to, the tiles of the two cells as a run holds them.
  void MoveMarker(int x, int y);
  void MoveMarker(int x, int y, char from, char to);

  Display& display;
  Random& random;
  Level& level;
  // The cell where the marker is shown, (0, 0) when none is.
  int mx = 0;
  int my = 0;

 private:
  // A command's look, over whatever the cell held.
  void DrawCommand(int x, int y, int code);
  // Writes the cell (unless DrawCell is drawing) and shows the marker again
  // when it stands there.
  void Finish(int x, int y, char c);
  bool drawOnly_ = false;
};

}  // namespace morv
