// The packs of levels that ship with the game, in the order the level list
// shows them: each is a heading and its levels (with their pars, goals and
// par solutions). A new pack is one more row here.
#pragma once

#include <vector>

#include "world/bundled_levels.h"

namespace morv {

struct LevelPack {
  const char* heading;
  const std::vector<BundledLevel>& (*levels)();
};

inline constexpr LevelPack kLevelPacks[] = {
    {"The levels of the game", &BundledLevels},
};

}  // namespace morv
