// The SDL2 window backend: the frame shown through the palette at an integer
// scale, the keyboard as the game's key codes and PC scan codes, and a clock
// that keeps the pace of play.
#pragma once

#include <memory>

#include "base/display.h"
#include "platform/platform.h"
#include "platform/window_settings.h"

namespace morv {

// Opens the window titled "Morvantile" as the options say; null (with a
// message on stderr) when no window can be opened. F12 in the window writes
// a screenshot into the options' data folder.
std::unique_ptr<Platform> OpenSdlWindow(Display& display, const WindowOptions& options);

}  // namespace morv
