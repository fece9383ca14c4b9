// morvantile-icons: draws the program's icon with the game's own tile
// painters and writes it in the hicolor sizes, for installation:
//
//   morvantile-icons FOLDER NAME    # FOLDER/SIZExSIZE/apps/NAME.png
//
// The icon is a small scene of the board: the ball resting on brick wall
// beside an exit. At 48 pixels it is three cells at the game's own size;
// the other sizes show the two-cell scene, doubled pixel for pixel above 32
// and averaged down to 16, so no size is blurred by scaling.
#include <iostream>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/png_file.h"
#include "board/render.h"

namespace {

using namespace morv;

// A scene of cells, row by row from the top; '*' is the ball on an empty
// cell. It is drawn from the level's top-left interior cell on.
struct Scene {
  std::vector<std::string> rows;
};

const Scene kTwo = {{" E", "WW"}};
const Scene kThree = {{"   ", "* E", "WWW"}};

// The scene as the board shows it, side x side game pixels, RGB.
std::string Draw(const std::vector<std::string>& rows, int side) {
  Level level;
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x)
      level.Set(static_cast<int>(x) + 2, static_cast<int>(y) + 2, rows[y][x] == '*' ? ' ' : rows[y][x]);
  Display display;
  RenderLevel(level, display, 1);
  // The ball as a run shows it: a disc of radius 4 resting on the floor of
  // its cell.
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x)
      if (rows[y][x] == '*') {
        int cx = 16 * static_cast<int>(x) + 8, cy = 32 + 16 * static_cast<int>(y) + 12;
        display.Circle(cx, cy, 4, 15);
        display.FloodFill(cx, cy, 15, 15);
      }
  std::string rgb;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const Rgb& c = display.Palette()[display.Pixel(x, 32 + y)];
      for (int component : {c.r, c.g, c.b}) rgb += static_cast<char>(ScaleComponent(component));
    }
  return rgb;
}

// Each pixel as a factor x factor square.
std::string Enlarge(const std::string& rgb, int side, int factor) {
  std::string out;
  for (int y = 0; y < side * factor; ++y)
    for (int x = 0; x < side * factor; ++x) out += rgb.substr(((y / factor) * side + x / factor) * 3, 3);
  return out;
}

// Each 2 x 2 block of pixels as their average.
std::string Halve(const std::string& rgb, int side) {
  std::string out;
  auto at = [&](int x, int y, int c) { return static_cast<unsigned char>(rgb[(y * side + x) * 3 + c]); };
  for (int y = 0; y < side; y += 2)
    for (int x = 0; x < side; x += 2)
      for (int c = 0; c < 3; ++c)
        out += static_cast<char>((at(x, y, c) + at(x + 1, y, c) + at(x, y + 1, c) + at(x + 1, y + 1, c) + 2) / 4);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: morvantile-icons FOLDER NAME\n";
    return 2;
  }
  const std::string folder = argv[1], name = argv[2];
  std::vector<std::string> two = kTwo.rows;
  two[0][0] = '*';
  std::string small = Draw(two, 32);
  struct Size {
    int side;
    std::string rgb;
  };
  const Size sizes[] = {{16, Halve(small, 32)},       {32, small},
                        {48, Draw(kThree.rows, 48)},  {64, Enlarge(small, 32, 2)},
                        {128, Enlarge(small, 32, 4)}, {256, Enlarge(small, 32, 8)}};
  for (const Size& size : sizes) {
    std::string dir = folder + "/" + std::to_string(size.side) + "x" + std::to_string(size.side) + "/apps";
    std::string error;
    if (!MakeFolder(dir, error) || !WriteRgbPng(dir + "/" + name + ".png", size.side, size.side, size.rgb)) {
      std::cerr << "morvantile-icons: cannot write " << dir << "/" << name << ".png " << error << "\n";
      return 1;
    }
  }
  return 0;
}
