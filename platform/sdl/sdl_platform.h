// The SDL2 window backend: the frame shown through the palette at an integer
// scale, the keyboard as the game's key codes and PC scan codes, and a clock
// that keeps the pace of play.
#pragma once

#include <memory>

#include "platform/platform.h"
#include "screen/display.h"

namespace morv {

// Opens the window titled "Morvantile"; null (with a message on stderr) when
// no window can be opened.
std::unique_ptr<Platform> OpenSdlWindow(Display& display, int scale);

}  // namespace morv
