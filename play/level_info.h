// The level info window a player opens during a run: what the level allows
// and what it charges, shown over the board until "Ok", then exactly what
// was under the window put back.
#pragma once

#include <string>

#include "screen/screen.h"
#include "world/level.h"

namespace morv {

void ShowLevelInfo(Screen& screen, const Level& level);

// The word with "s" added when count is above 1 (0 and 1 keep the singular).
std::string Plural(const std::string& word, int count);

}  // namespace morv
