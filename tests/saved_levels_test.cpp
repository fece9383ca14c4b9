// Saving and loading levels through the real program, as a careless or
// hostile user would: levels loaded one after the other, the emptiest level
// saved and loaded again, files that are write protected, shared through a
// link or left half written by a killed save.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "test_support.h"
#include "world/world_file.h"

namespace morv {
namespace {

namespace fs = std::filesystem;

class SavedLevels : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = test::MakeTempDir("data");
    fs::permissions(dir, fs::perms::all);  // so that an unprivileged run may write here too
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  }
  std::string Path(const std::string& name) const { return dir + "/" + name; }

  void Install(const std::string& name, const Level& level) {
    std::vector<std::uint8_t> bytes = EncodeWorld(level, 9);
    test::WriteText(Path(name + ".MVT"), std::string(bytes.begin(), bytes.end()));
  }

  // Runs the game on keys (in editor mode when asked); returns the exit
  // status, and the text log in log.
  int Session(const std::string& keys, bool editor, const std::string& prefix = "") {
    test::WriteText(Path("keys.txt"), keys);
    fs::remove(Path("log.txt"));
    int status = test::RunGame("--data-dir " + dir + " --seed 2 --script " + Path("keys.txt") + " --text-log " +
                                   Path("log.txt") + (editor ? " /EDITOR" : ""),
                               nullptr, prefix);
    log = test::ReadText(Path("log.txt"));
    return status;
  }
  bool Shown(const std::string& text) const { return log.find("\t" + text + "\n") != std::string::npos; }

  std::string dir, log;
};

Level WithBallAt(int x, int y, const std::string& title) {
  Level level;
  level.ballStart = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
  level.title = title;
  return level;
}

TEST_F(SavedLevels, ALoadedLevelWithoutABallHasNone) {
  // The level loaded first has its ball start where the second has a wall.
  Install("WITH", WithBallAt(10, 10, "With a ball"));
  Level noBall = WithBallAt(0, 0, "No ball");
  noBall.Set(10, 10, 'W');
  Install("NOBALL", noBall);
  const std::string noBallBytes = test::ReadText(Path("NOBALL.MVT"));
  struct Case {
    bool editor;
    const char* action;   // play or save after both loads
    const char* refusal;  // what the menu must answer
  } cases[] = {
      {true, "S", "Initial coordinates not set!"},
      {false, "P", "First you must load a level!"},
  };
  for (const Case& c : cases) {
    std::string keys = std::string("L Esc \"WITH\" Enter L Esc \"NOBALL\" Enter ") + c.action + " Enter E";
    EXPECT_EQ(Session(keys, c.editor), 0) << c.action;
    EXPECT_TRUE(Shown(c.refusal)) << c.action;
    // Nothing was saved: the wall is still in the file.
    EXPECT_EQ(test::ReadText(Path("NOBALL.MVT")), noBallBytes) << c.action;
  }
}

TEST_F(SavedLevels, TheEmptiestLevelSavedUnderItsOwnNameLoadsAgain) {
  // An empty interior with the start on the first cell and no title: the
  // file as the format has it (29 bytes) with two more that the reader
  // ignores, so that it loads.
  std::vector<std::uint8_t> bytes = EncodeWorld(WithBallAt(2, 2, ""), 9);
  bytes.resize(29);
  bytes.insert(bytes.end(), {0, 0});
  test::WriteText(Path("EMPTY.MVT"), std::string(bytes.begin(), bytes.end()));
  // Load, save under the same name, load again.
  EXPECT_EQ(Session("L Esc \"EMPTY\" Enter S Enter L Enter E", true), 0);
  EXPECT_FALSE(Shown("File size doesn't match!"));
  EXPECT_EQ(fs::file_size(Path("EMPTY.MVT")), 31u);
  Level loaded;
  std::int16_t flags = 0;
  EXPECT_EQ(LoadWorld(loaded, flags, Path("EMPTY.MVT")), kLoaded);
  EXPECT_EQ(loaded, WithBallAt(2, 2, ""));
}

TEST_F(SavedLevels, AWriteProtectedFileIsNotReplaced) {
  // As root, whom mode bits stop from nothing, the game runs as "nobody".
  std::optional<std::string> prefix = test::UnprivilegedPrefix();
  if (!prefix) GTEST_SKIP() << "needs setpriv to run as a user";
  Install("PROT", WithBallAt(5, 5, "Protected"));
  ::chmod(Path("PROT.MVT").c_str(), 0444);
  const std::string before = test::ReadText(Path("PROT.MVT"));
  // Load, save under the same name: the message and its Ok; EXIT.
  EXPECT_EQ(Session("L Esc \"PROT\" Enter S Enter Enter E", true, *prefix), 0);
  EXPECT_TRUE(Shown("Can't write to file!"));
  EXPECT_EQ(test::ReadText(Path("PROT.MVT")), before);
  EXPECT_EQ(test::FileMode(Path("PROT.MVT")), 0444u);
}

TEST_F(SavedLevels, AReplacedFileKeepsItsModeAndALinkIsReplacedNotFollowed) {
  Install("OWN", WithBallAt(5, 5, "Own"));
  ::chmod(Path("OWN.MVT").c_str(), 0640);
  fs::create_directory(Path("shared"));
  Install("shared/REAL", WithBallAt(6, 6, "Shared"));
  const std::string shared = test::ReadText(Path("shared/REAL.MVT"));
  fs::create_symlink(Path("shared/REAL.MVT"), Path("LINK.MVT"));
  // Load each and save it under its own name.
  EXPECT_EQ(Session("L Esc \"OWN\" Enter S Enter L Esc \"LINK\" Enter S Enter E", true), 0);
  EXPECT_FALSE(Shown("Can't write to file!"));
  EXPECT_NE(test::ReadText(Path("OWN.MVT")), "");
  EXPECT_EQ(test::FileMode(Path("OWN.MVT")), 0640u);
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Path("LINK.MVT"))));
  EXPECT_EQ(test::ReadText(Path("shared/REAL.MVT")), shared);
  Level loaded;
  std::int16_t flags = 0;
  ASSERT_EQ(LoadWorld(loaded, flags, Path("LINK.MVT")), kLoaded);
  EXPECT_EQ(loaded.title, "Shared");
}

TEST_F(SavedLevels, TempFilesOfKilledSavesAreRemovedAtStart) {
  const int dead = test::DeadPid();
  const std::string stale = ".LEVEL1.MVT.morvantile-" + std::to_string(dead) + "-0";
  const std::string running = ".LEVEL2.MVT.morvantile-1-0";  // PID 1 always runs
  // With --data-dir, and in the user's own data folder.
  for (const std::string& folder : {dir, dir + "/morvantile"}) {
    fs::create_directories(folder);
    test::WriteText(folder + "/" + stale, "half a level");
    test::WriteText(folder + "/" + running, "being written");
    std::string args = folder == dir ? "--data-dir " + dir : "";
    EXPECT_EQ(test::RunGame(args + " --script /dev/null"), 3) << folder;
    EXPECT_FALSE(fs::exists(folder + "/" + stale)) << folder;
    EXPECT_TRUE(fs::exists(folder + "/" + running)) << folder;
  }
}

}  // namespace
}  // namespace morv
