#include "board/render.h"

#include "board/board.h"
#include "platform/headless/headless_platform.h"
#include "platform/png_file.h"

namespace morv {

void RenderLevel(const Level& level, Display& display, std::uint32_t seed) {
  // The painters need a screen, and a screen a platform; nothing here reads
  // keys or waits, so an idle headless one will do.
  HeadlessPlatform platform(display, Script{});
  Screen screen(display, platform);
  screen.random.Seed(seed);
  SetGamePalette(display);
  // The redraw writes cells and lends the stock out and back; work on a copy
  // so the caller's level stays exactly as given.
  Level copy = level;
  Board board(screen, copy);
  board.DrawBoard();
}

bool RenderLevelPng(const Level& level, const std::string& pngPath, std::uint32_t seed) {
  Display display;
  RenderLevel(level, display, seed);
  return WritePng(pngPath, display);
}

}  // namespace morv
