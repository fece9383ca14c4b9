#include "world/data_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "base/files.h"
#include "platform/backend.h"
#include "shell/program.h"
#include "test_support.h"
#include "world/bundled_levels.h"
#include "world/text_level.h"
#include "world/world_file.h"

namespace morv {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the length of a test.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DataDir, AGivenFolderIsMadeEmptyWhenMissing) {
  std::string base = test::MakeTempDir("given");
  EXPECT_EQ(PrepareDataDir(base + "/made", DesktopDataFolder()), base + "/made");
  EXPECT_TRUE(fs::is_directory(base + "/made"));
  EXPECT_TRUE(fs::is_empty(base + "/made"));  // no bundled level copied in
  EXPECT_EQ(PrepareDataDir(base + "/no-parent/made", DesktopDataFolder()), std::nullopt);
  EXPECT_FALSE(fs::exists(base + "/no-parent"));
}

// A data folder that cannot be used ends the program before a window opens,
// with a message whose path shows control characters escaped.
TEST(DataDir, AGivenFolderThatCannotBeUsedIsStatusTwo) {
  std::string base = test::MakeTempDir("given-game");
  test::WriteText(base + "/file", "");
  test::WriteText(base + "/\x1b[31mred", "");
  test::WriteText(base + "/keys", "E\n");  // EXIT
  struct Case {
    std::string dir;
    std::string message;
  };
  const Case cases[] = {
      {base + "/file", "the data folder " + base + "/file is not a folder"},
      {base + "/\x1b[31mred", "the data folder " + base + "/\\x1b[31mred is not a folder"},
      {base + "/missing/dir", "cannot make the data folder " + base + "/missing/dir: No such file or directory"},
  };
  for (const Case& c : cases) {
    std::string errors;
    EXPECT_EQ(test::RunGameForErrors("--data-dir '" + c.dir + "' --script " + base + "/keys", &errors), 2) << c.dir;
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
  }
  std::string errors;
  EXPECT_EQ(test::RunGameForErrors("--data-dir " + base + " --script " + base + "/keys", &errors), 0);
  EXPECT_EQ(errors, "");
}

TEST(DataDir, UserFolderIsMadeAndFilledWithoutOverwriting) {
  std::string base = test::MakeTempDir("xdg");
  ScopedEnv xdg("XDG_DATA_HOME", base.c_str());
  std::string dir = base + "/morvantile";
  fs::create_directories(dir);
  test::WriteText(dir + "/LEVEL2.MVT", "the user's own file");

  EXPECT_EQ(PrepareDataDir("", DesktopDataFolder()), dir);
  EXPECT_EQ(test::ReadText(dir + "/LEVEL2.MVT"), "the user's own file");
  for (const BundledLevel& bundled : BundledLevels()) {
    if (bundled.name == "LEVEL2") continue;
    Level expected, loaded;
    std::string error;
    std::int16_t flags = 0;
    ASSERT_TRUE(ParseTextLevel(std::string(bundled.text), expected, error));
    EXPECT_EQ(LoadWorld(loaded, flags, WorldPath(dir, bundled.name)), kLoaded) << bundled.name;
    EXPECT_EQ(loaded, expected) << bundled.name;
  }
  // A second start leaves every file as it is.
  std::string before = test::ReadText(dir + "/LEVEL1.MVT");
  PrepareDataDir("", DesktopDataFolder());
  EXPECT_EQ(test::ReadText(dir + "/LEVEL1.MVT"), before);
}

Level ParsedLevel(const BundledLevel& bundled) {
  Level level;
  std::string error;
  EXPECT_TRUE(ParseTextLevel(std::string(bundled.text), level, error)) << bundled.name << ": " << error;
  return level;
}

const BundledLevel& Named(const std::vector<BundledLevel>& set, const std::string& name) {
  auto found = std::find_if(set.begin(), set.end(), [&](const BundledLevel& l) { return l.name == name; });
  EXPECT_NE(found, set.end()) << name;
  return *found;
}

// What preparing the user's data folder writes on the console.
std::string ConsoleOfStart() {
  testing::internal::CaptureStderr();
  PrepareDataDir("", DesktopDataFolder());
  return testing::internal::GetCapturedStderr();
}

// The names, as the bundled set orders them, joined by ", ".
std::string InBundledOrder(const std::vector<std::string>& names) {
  std::string joined;
  for (const BundledLevel& bundled : BundledLevels())
    if (std::count(names.begin(), names.end(), bundled.name)) joined += (joined.empty() ? "" : ", ") + bundled.name;
  return joined;
}

// A folder that an earlier version filled: every level of the first set as
// that version wrote it (each file coded with its own key), some of them
// changed by the player since, and files of the player's own.
TEST(DataDir, UnchangedLevelsOfAnEarlierSetGiveWayToTheNewOnes) {
  std::string base = test::MakeTempDir("upgrade");
  ScopedEnv xdg("XDG_DATA_HOME", base.c_str());
  std::string dir = base + "/morvantile";
  fs::create_directories(dir);
  Random random(99);
  auto save = [&](const std::string& name, const Level& level) {
    std::int16_t flags = 0;
    ASSERT_EQ(SaveWorld(level, flags, random, WorldPath(dir, name), true), kSaved) << name;
  };
  // Each name from the first set that has it: LEVEL1 to LEVEL5 from the
  // first, the later ones from the second.
  std::vector<std::string> replaced;
  for (const BundledLevel& earlier : EarlierLevels()) {
    if (std::count(replaced.begin(), replaced.end(), earlier.name)) continue;
    save(earlier.name, ParsedLevel(earlier));
    replaced.push_back(earlier.name);
  }
  // The player's own changes: a cell, the title alone, a broken file, and a
  // level of their own under a name that the new set uses too.
  struct Kept {
    std::string name;
    std::function<void()> make;
  };
  const std::vector<Kept> kept = {
      {"LEVEL2",
       [&] {
         Level level = ParsedLevel(Named(EarlierLevels(), "LEVEL2"));
         level.Set(20, 20, level.At(20, 20) == ' ' ? 'W' : ' ');
         save("LEVEL2", level);
       }},
      {"LEVEL3",
       [&] {
         Level level = ParsedLevel(Named(EarlierLevels(), "LEVEL3"));
         level.title = "Mine now";
         save("LEVEL3", level);
       }},
      {"LEVEL4", [&] { test::WriteText(WorldPath(dir, "LEVEL4"), "V201 not a world"); }},
      {"LEVEL9", [&] { save("LEVEL9", ParsedLevel(Named(EarlierLevels(), "LEVEL1"))); }},
      {"MINE", [&] { save("MINE", ParsedLevel(Named(EarlierLevels(), "LEVEL5"))); }},
  };
  std::map<std::string, std::string> before;
  for (const Kept& k : kept) {
    k.make();
    before[k.name] = test::ReadText(WorldPath(dir, k.name));
    replaced.erase(std::remove(replaced.begin(), replaced.end(), k.name), replaced.end());
  }
  ASSERT_FALSE(replaced.empty());

  EXPECT_EQ(ConsoleOfStart(), "morvantile: new levels in place of the earlier " + InBundledOrder(replaced) +
                                  ": their tables of best scores begin anew\n");
  for (const Kept& k : kept) EXPECT_EQ(test::ReadText(WorldPath(dir, k.name)), before[k.name]) << k.name;
  for (const std::string& name : replaced) {
    Level loaded;
    std::int16_t flags = 0;
    ASSERT_EQ(LoadWorld(loaded, flags, WorldPath(dir, name)), kLoaded) << name;
    EXPECT_EQ(loaded, ParsedLevel(Named(BundledLevels(), name))) << name;
  }
  // Once up to date, a later start writes and says nothing.
  std::string first = test::ReadText(WorldPath(dir, replaced.front()));
  EXPECT_EQ(ConsoleOfStart(), "");
  EXPECT_EQ(test::ReadText(WorldPath(dir, replaced.front())), first);
}

TEST(DataDir, HomeServesWhenXdgIsUnsetOrRelative) {
  std::string home = test::MakeTempDir("home");
  ScopedEnv homeEnv("HOME", home.c_str());
  for (const char* xdg : {static_cast<const char*>(nullptr), "relative/path"}) {
    ScopedEnv xdgEnv("XDG_DATA_HOME", xdg);
    EXPECT_EQ(PrepareDataDir("", DesktopDataFolder()), home + "/.local/share/morvantile");
    EXPECT_TRUE(fs::exists(home + "/.local/share/morvantile/LEVEL1.MVT"));
  }
}

TEST(DataDir, TheGameFillsItsFolderOnStart) {
  std::string base = test::MakeTempDir("game");
  ScopedEnv xdg("XDG_DATA_HOME", base.c_str());
  test::WriteText(base + "/keys", "E\n");  // EXIT
  EXPECT_EQ(test::RunGame("--script " + base + "/keys"), 0);
  for (const BundledLevel& bundled : BundledLevels())
    EXPECT_TRUE(fs::exists(base + "/morvantile/" + bundled.name + ".MVT")) << bundled.name;
}

// Without --data-dir the folder is the one the backend names (the browser's
// stored folder, the desktop's per-user one); the game itself reads no
// environment for it.
TEST(DataDir, TheBackendNamesTheUserFolder) {
  std::string base = test::MakeTempDir("backend");
  ScopedEnv xdg("XDG_DATA_HOME", (base + "/environment").c_str());
  test::WriteText(base + "/keys", "E\n");  // EXIT
  Backend backend;
  backend.dataFolder = base + "/named";
  EXPECT_EQ(RunProgram({"--script", base + "/keys"}, backend), 0);
  for (const BundledLevel& bundled : BundledLevels())
    EXPECT_TRUE(fs::exists(base + "/named/" + bundled.name + ".MVT")) << bundled.name;
  EXPECT_FALSE(fs::exists(base + "/environment"));
}

TEST(DataDir, WorldPathsAndSafeNames) {
  EXPECT_EQ(WorldPath("/data", "LEVEL1"), "/data/LEVEL1.MVT");
  EXPECT_EQ(WorldPath("/data", ""), "/data/.MVT");
  for (const char* name : {"", "LEVEL1", "A", "(X)-!", "12345678"}) EXPECT_TRUE(IsSafeFileName(name)) << name;
  for (const char* name : {"..", "../X", "A/B", "/ETC", "level1", "A B", "A.MVT", "123456789", "~", "A\\B"})
    EXPECT_FALSE(IsSafeFileName(name)) << name;
}

}  // namespace
}  // namespace morv
