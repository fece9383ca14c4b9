// Rendering a level to a picture file: the board exactly as a run or the
// editor shows it after its redraw (no marker, the top 32 rows black), with
// the game's palette, for the level tool and for documentation.
#pragma once

#include <cstdint>
#include <string>

#include "base/display.h"
#include "world/level.h"

namespace morv {

// Draws the level on the display with the game's palette; the soil grains
// and bridge fringes come from a generator seeded with seed. The level
// itself is not changed.
void RenderLevel(const Level& level, Display& display, std::uint32_t seed);

// RenderLevel into a fresh display, written as a 640 x 480 PNG to an output
// the user named (WriteOutput of base/files.h: "-", a pipe, through
// links); false when the file could not be written completely.
bool RenderLevelPng(const Level& level, const std::string& pngPath, std::uint32_t seed);

}  // namespace morv
