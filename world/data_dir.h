// Where world and high-score files live: the folder given with --data-dir
// (made empty when missing), or else the per-user data folder, which is made on first start and filled
// with the bundled levels. Also the path of a world file in that folder (a
// typed name is kept inside it by IsSafeFileName of base/files.h).
#pragma once

#include <optional>
#include <string>

namespace morv {

// With a --data-dir option (non-empty) that folder: made empty when missing
// (its parent must exist); nullopt, after a message on stderr, when it
// cannot be made or is something else than a folder. Without it
// userFolder, the per-user folder that the backend names
// (platform/backend.h): created when missing, and every bundled
// level that it does not yet hold is written into it as NAME.MVT. Files
// already there are never overwritten, except a level of an earlier bundled
// set, exactly as that set shipped it, which gives way to the new level of
// its name. Either way, the temporary files that
// killed saves left in the folder are removed.
std::optional<std::string> PrepareDataDir(const std::string& option, const std::string& userFolder);

// dataDir/name.MVT. An empty name gives dataDir/.MVT, the extension alone.
std::string WorldPath(const std::string& dataDir, const std::string& name);

}  // namespace morv
