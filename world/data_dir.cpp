#include "world/data_dir.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "base/files.h"
#include "world/bundled_levels.h"
#include "world/text_level.h"
#include "world/world_file.h"

namespace morv {

namespace {

// True when the world file at path holds a level that an earlier version
// shipped under this name, unchanged (cell for cell and setting for setting),
// and not the current one. World files are coded with a random key, so two
// copies of one level differ in their bytes; what identifies the file is the
// level it decodes to.
bool HoldsEarlierBundledLevel(const std::string& path, const std::string& name, const Level& current) {
  Level onDisk;
  std::int16_t flags = 0;
  if (LoadWorld(onDisk, flags, path) != kLoaded || onDisk == current) return false;
  for (const BundledLevel& earlier : EarlierLevels()) {
    Level shipped;
    std::string problem;
    if (earlier.name == name && ParseTextLevel(std::string(earlier.text), shipped, problem) && shipped == onDisk)
      return true;
  }
  return false;
}

}  // namespace

std::optional<std::string> PrepareDataDir(const std::string& option, const std::string& userFolder) {
  if (!option.empty()) {
    // Made when missing, but only the folder itself: a mistyped parent is
    // not made, and nothing is copied in.
    if (!FileExists(option) && ::mkdir(option.c_str(), 0777) != 0 && errno != EEXIST) {
      PrintLine(stderr, "morvantile: cannot make the data folder " + ShownPath(option) + ": " + std::strerror(errno));
      return std::nullopt;
    }
    if (!IsFolder(option)) {
      PrintLine(stderr, "morvantile: the data folder " + ShownPath(option) + " is not a folder");
      return std::nullopt;
    }
    RemoveStaleTempFiles(option);
    return option;
  }
  const std::string& dir = userFolder;
  std::string error;
  if (!MakeFolder(dir, error)) {
    PrintLine(stderr, "morvantile: cannot make the data folder " + ShownPath(dir) + ": " + error);
    return dir;
  }
  RemoveStaleTempFiles(dir);
  // The key seed of a world file only needs to vary; nothing depends on it.
  Random random(std::random_device{}());
  std::string replaced;
  for (const BundledLevel& bundled : BundledLevels()) {
    std::string path = WorldPath(dir, bundled.name);
    Level level;
    std::string problem;
    std::int16_t flags = 0;
    if (!ParseTextLevel(std::string(bundled.text), level, problem))
      continue;  // the tests keep every bundled level valid
    // overwrite = false: a file already there (perhaps the user's own edit)
    // stays as it is, unless it is a level of an earlier set that nobody
    // changed, which the new level of that name replaces.
    SaveResult result = SaveWorld(level, flags, random, path, false);
    if (result == kFileExists && HoldsEarlierBundledLevel(path, bundled.name, level)) {
      result = SaveWorld(level, flags, random, path, true);
      if (result == kSaved) replaced += (replaced.empty() ? "" : ", ") + bundled.name;
    }
    if (result == kCannotWrite) PrintLine(stderr, "morvantile: cannot write " + ShownPath(path));
  }
  // A new level under an old name keeps no score of the old one (the table
  // belongs to the level's fingerprint): the player is told once, here.
  if (!replaced.empty())
    PrintLine(stderr, "morvantile: new levels in place of the earlier " + replaced +
                          ": their tables of best scores begin anew");
  return dir;
}

std::string WorldPath(const std::string& dataDir, const std::string& name) {
  return DataFilePath(dataDir, name, ".MVT");
}

}  // namespace morv
