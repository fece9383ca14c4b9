// The status bar of a run, pixel rows 0..31: the game's name, the level's
// title and the stock of each command.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "screen/screen.h"
#include "world/level.h"

namespace morv {

// Bit value 1 of full: the whole bar, as a run starts. Without it only the
// three counts are drawn, after a command was placed or removed.
inline constexpr std::int16_t kFullBar = 1;
inline constexpr std::int16_t kCountsOnly = 0;

void DrawStatusBar(Screen& screen, const Level& level, std::int16_t full);
// The same with the counts of a run's stock (the level's title beside them).
void DrawStatusBar(Screen& screen, const Level& level, const std::array<std::int16_t, 4>& stock, std::int16_t full);

// The free end of the strip, between the closing message's Ok and the
// game's name: x 422..546.
inline constexpr int kNoteLeft = 422;
inline constexpr int kNoteRight = 546;

// Writes a short note there ("PAUSED", "Thinking..."), centred, over
// whatever note was there; "" wipes it.
void DrawStripNote(Screen& screen, const std::string& note);

}  // namespace morv
