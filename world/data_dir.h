// Where world and high-score files live: the folder given with --data-dir,
// or else the per-user data folder, which is made on first start and filled
// with the bundled levels. Also the path of a world file in that folder (a
// typed name is kept inside it by IsSafeFileName of base/files.h).
#pragma once

#include <string>

namespace morv {

// With a --data-dir option (non-empty) that folder, used as it is. Without
// it the per-user folder, $XDG_DATA_HOME/morvantile or else
// $HOME/.local/share/morvantile: created when missing, and every bundled
// level that it does not yet hold is written into it as NAME.MVT. Files
// already there are never overwritten, except a level of an earlier bundled
// set, exactly as that set shipped it, which gives way to the new level of
// its name. Either way, the temporary files that
// killed saves left in the folder are removed.
std::string PrepareDataDir(const std::string& option);

// dataDir/name.MVT. An empty name gives dataDir/.MVT, the extension alone.
std::string WorldPath(const std::string& dataDir, const std::string& name);

}  // namespace morv
