#include "world/data_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/files.h"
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

TEST(DataDir, OptionIsUsedAsItIs) {
  std::string dir = test::MakeTempDir("given") + "/not-made";
  EXPECT_EQ(PrepareDataDir(dir), dir);
  EXPECT_FALSE(fs::exists(dir));
}

TEST(DataDir, UserFolderIsMadeAndFilledWithoutOverwriting) {
  std::string base = test::MakeTempDir("xdg");
  ScopedEnv xdg("XDG_DATA_HOME", base.c_str());
  std::string dir = base + "/morvantile";
  fs::create_directories(dir);
  test::WriteText(dir + "/LEVEL2.MVT", "the user's own file");

  EXPECT_EQ(PrepareDataDir(""), dir);
  EXPECT_EQ(test::ReadText(dir + "/LEVEL2.MVT"), "the user's own file");
  for (const BundledLevel& bundled : BundledLevels()) {
    if (bundled.name == "LEVEL2") continue;
    Level expected, loaded;
    std::string error;
    std::int16_t flags = 0;
    ASSERT_TRUE(ParseTextLevel(bundled.text, expected, error));
    EXPECT_EQ(LoadWorld(loaded, flags, WorldPath(dir, bundled.name)), kLoaded) << bundled.name;
    EXPECT_EQ(loaded, expected) << bundled.name;
  }
  // A second start leaves every file as it is.
  std::string before = test::ReadText(dir + "/LEVEL1.MVT");
  PrepareDataDir("");
  EXPECT_EQ(test::ReadText(dir + "/LEVEL1.MVT"), before);
}

TEST(DataDir, HomeServesWhenXdgIsUnsetOrRelative) {
  std::string home = test::MakeTempDir("home");
  ScopedEnv homeEnv("HOME", home.c_str());
  for (const char* xdg : {static_cast<const char*>(nullptr), "relative/path"}) {
    ScopedEnv xdgEnv("XDG_DATA_HOME", xdg);
    EXPECT_EQ(PrepareDataDir(""), home + "/.local/share/morvantile");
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

TEST(DataDir, WorldPathsAndSafeNames) {
  EXPECT_EQ(WorldPath("/data", "LEVEL1"), "/data/LEVEL1.MVT");
  EXPECT_EQ(WorldPath("/data", ""), "/data/.MVT");
  for (const char* name : {"", "LEVEL1", "A", "(X)-!", "12345678"}) EXPECT_TRUE(IsSafeFileName(name)) << name;
  for (const char* name : {"..", "../X", "A/B", "/ETC", "level1", "A B", "A.MVT", "123456789", "~", "A\\B"})
    EXPECT_FALSE(IsSafeFileName(name)) << name;
}

}  // namespace
}  // namespace morv
