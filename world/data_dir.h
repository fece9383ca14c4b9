// Where world and high-score files live: the folder given with --data-dir,
// or else the per-user data folder, which is made on first start and filled
// with the bundled levels. Also the path of a world file in that folder, and
// the rule that keeps a typed name inside it.
#pragma once

#include <string>

namespace morv {

// With a --data-dir option (non-empty) that folder, used as it is. Without
// it the per-user folder, $XDG_DATA_HOME/morvantile or else
// $HOME/.local/share/morvantile: created when missing, and every bundled
// level that it does not yet hold is written into it as NAME.MVT. Files
// already there are never overwritten.
std::string PrepareDataDir(const std::string& option);

// dataDir/name.MVT. An empty name gives dataDir/.MVT, the extension alone.
std::string WorldPath(const std::string& dataDir, const std::string& name);

// True for what the load and save fields can produce: up to 8 capitals,
// digits and ( ) - !, or nothing. Anything else (a slash, "..", a space)
// could name a file outside the data folder and is refused.
bool IsSafeWorldName(const std::string& name);

}  // namespace morv
