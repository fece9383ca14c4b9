#include "shell/main_menu.h"

namespace morv {

void MainMenu(Game& game) {
  // Until the menu proper is in place: a plain blue screen that waits for Esc.
  Display& display = game.screen.display;
  display.Clear();
  display.FloodFill(0, 0, 1, 1);
  while (game.screen.PollKey() != "\x1b") game.screen.Delay(0.0f);
}

}  // namespace morv
