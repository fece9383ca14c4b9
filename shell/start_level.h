// Levels handed to the program when it starts, instead of through LOAD
// WORLD: --level NAME loads a level of the data folder as LOAD WORLD would,
// and --link-level FILE brings in a level someone shared as a link (the
// browser page decodes the link into FILE). A linked level did not come from
// a file of the data folder, so its runs keep their scores beside NAME.MVT
// only while the data folder holds the same level under the link's name, and
// otherwise under the level's fingerprint.
#pragma once

#include <string>

#include "state/game.h"

namespace morv {

// Loads NAME.MVT of the data folder: fileName becomes NAME and
// unsavedChanges stays clear. On failure the level stays at its defaults
// and message holds LOAD WORLD's message for it.
bool LoadStartLevel(Game& game, const std::string& name, std::string& message);

// Loads the world file at path as a linked level named name ("" for none, else
// a name IsSafeFileName accepts):
// fileName becomes name, levelFromLink is set, and in editor mode
// unsavedChanges too, so that EXIT and LOAD WORLD ask before the level is
// lost. On failure the level stays at its defaults and message holds the
// reader's message.
bool LoadLinkedLevel(Game& game, const std::string& path, const std::string& name, std::string& message);

}  // namespace morv
