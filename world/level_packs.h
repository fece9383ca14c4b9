// The packs of levels that ship with the game, in the order the level list
// shows them: each is a heading and its bundled levels. They come from
// levels/packs.txt (built in beside the levels); its format is described at
// the top of that file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "world/bundled_levels.h"

namespace morv {

struct LevelPack {
  std::string heading;
  std::vector<const BundledLevel*> levels;
};

// A packs file is a few lines; anything larger is refused unread.
inline constexpr std::size_t kMaxPacksFileSize = 4096;
inline constexpr std::size_t kMaxPackHeading = 40;

// Reads the packs of text, whose levels are those of bundled. False, with
// error saying what is wrong and on which line ("line 3: LEVEL99 is no
// bundled level"), for a text that is too large, holds a character that is
// not printable ASCII, a line without "HEADING:", an empty or overlong
// heading, one heading twice, a name that is not bundled, a range that is
// not one, a level in two packs or a bundled level in none. packs is only
// changed on success; packs found empty (an open range with nothing yet)
// are left out of it.
bool ParseLevelPacks(std::string_view text, const std::vector<BundledLevel>& bundled, std::vector<LevelPack>& packs,
                     std::string& error);

// The built-in packs. Should the built-in text not read (the tests make sure
// it does), every bundled level is listed under one heading and
// LevelPacksProblem() says why.
const std::vector<LevelPack>& LevelPacks();
const std::string& LevelPacksProblem();

}  // namespace morv
