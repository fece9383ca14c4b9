// The whole program behind main(): the command line, the choice of backend,
// start-up, the main menu, and the exit status.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace morv {

struct Game;
struct EditorState;
// Called once the game has started, right before the main menu: the
// browser page watches the game, and the World Builder's state beside it,
// through it.
using GameStarted = std::function<void(Game&, const EditorState&)>;

// Runs the program with the arguments after the program name and returns
// its exit status: 0 when the user left through the menu, 1 for the two
// programming errors, 2 for a bad command line or script (or a data folder
// that cannot be used, or no window), 3 when a script ran out while the
// program still waited for a key, 4 when a scripted run hung,
// kStatusConnectionLost (5) when the connection to the window system was
// lost (on X11; unsaved editor work is rescued first, as when the window is
// closed), kStatusRescueFailed (6) when unsaved editor work had to be
// rescued and could not be written, whatever ended the program.
int RunProgram(const std::vector<std::string>& args, const Backend& backend, const GameStarted& started = {});

}  // namespace morv
