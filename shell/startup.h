// Start-up: from the command line to the first main-menu screen. The help
// output, the mode switch, the glyph and ball capture (drawn on a black
// palette, so nothing of it is ever seen) and the level defaults.
#pragma once

#include <optional>
#include <string>

#include "base/version.h"
#include "state/game.h"

namespace morv {

inline constexpr const char* kProductLine = "Morvantile- A puzzle builder and runner, V " MORVANTILE_VERSION ".";
inline constexpr const char* kAuthorLine = "Built by the Morvantile developers, with a level editor for everyone.";

// The game's own reading of its command line (the text left after the
// program's "--" options): "?" anywhere asks for help; "/EDITOR" anywhere, in
// any case, selects editor mode.
bool WantsHelp(const std::string& commandLine);
bool WantsEditor(const std::string& commandLine);

// Everything start-up does between the command line and the main menu: seeds
// the generator (from the time of day unless
// a seed is given), captures the glyph and ball images, resets the palette,
// gives the level its defaults and reads Ctrl+Alt. editorMode is set when the
// command line asked for it or both keys are held.
void SetUpProgram(Game& game, bool editorSwitch, std::optional<std::uint32_t> seed);

}  // namespace morv
