#include "board/render.h"

#include "base/files.h"
#include "base/png_file.h"
#include "board/board.h"
#include "screen/screen.h"

namespace morv {

void RenderLevel(const Level& level, Display& display, std::uint32_t seed) {
  Random random(seed);
  SetGamePalette(display);
  // The redraw writes cells and lends the stock out and back; work on a copy
  // so the caller's level stays exactly as given.
  Level copy = level;
  Board board(display, random, copy);
  board.DrawBoard();
}

bool RenderLevelPng(const Level& level, const std::string& pngPath, std::uint32_t seed) {
  Display display;
  RenderLevel(level, display, seed);
  std::string png = ScreenPng(display);
  return !png.empty() && WriteOutput(pngPath, png);
}

}  // namespace morv
