// The main menu: the program's top loop, left only when the user exits.
#pragma once

#include "state/game.h"

namespace morv {

void MainMenu(Game& game);

}  // namespace morv
