// Each bundled level against what ships with it. Its solution, the key
// script tests/solutions/NAME.keys, is played by the real program on the
// headless backend the way a player gets there: from the main menu through
// LOAD WORLD, the level's name and PLAY GAME, to "You have done it!" and the
// score table, where the script's score must be the one its "# score: N"
// line records. A level that no longer solves, or solves with another score,
// fails: a better score is a change of the rules as much as a worse one, so
// the record is updated on purpose. Its picture in the README,
// docs/levels/NAME.png, is what the level tool draws of it now
// (scripts/level-pictures.sh draws them again).
//
// The scripts hold only the keys of the run. PlayTick throws away a key that
// arrives in the same tick as the one before it, and a script presses its
// next key at the poll right after the last release, so every key of a run
// is followed by a short wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <sstream>

#include "image_compare.h"
#include "test_support.h"
#include "text_log.h"
#include "world/bundled_levels.h"
#include "world/data_dir.h"
#include "world/text_level.h"
#include "world/world_file.h"

namespace morv {
namespace {

namespace fs = std::filesystem;

std::string SolutionPath(const std::string& name) {
  return (fs::path(MORVANTILE_TEST_SOURCE) / "solutions" / (name + ".keys")).string();
}

// The number of the script's "# score: N" line, or -1 without one.
int RecordedScore(const std::string& script) {
  std::istringstream in(script);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("# score:", 0) == 0) return std::stoi(line.substr(8));
  return -1;
}

std::vector<std::string> LevelNames() {
  std::vector<std::string> names;
  for (const BundledLevel& level : BundledLevels()) names.push_back(level.name);
  return names;
}

const BundledLevel& Bundled(const std::string& name) {
  for (const BundledLevel& level : BundledLevels())
    if (level.name == name) return level;
  throw std::out_of_range(name);
}

class BundledLevelTest : public ::testing::TestWithParam<std::string> {};

TEST_P(BundledLevelTest, SolutionReachesTheExitWithItsScore) {
  const std::string name = GetParam();
  const std::string keys = test::ReadText(SolutionPath(name));
  ASSERT_FALSE(keys.empty()) << "every bundled level needs a solution in " << SolutionPath(name);
  const int score = RecordedScore(keys);
  ASSERT_GE(score, 0) << "no \"# score: N\" line";

  std::string dir = test::MakeTempDir("solution");
  std::string data = dir + "/data";
  fs::create_directories(data);
  setenv("XDG_DATA_HOME", dir.c_str(), 1);
  setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  Level level;
  std::string error;
  ASSERT_TRUE(ParseTextLevel(Bundled(name).text, level, error)) << error;
  std::vector<std::uint8_t> bytes = EncodeWorld(level, 1);
  test::WriteText(WorldPath(data, name), std::string(bytes.begin(), bytes.end()));

  // Load the level and play it; once the run is over (a long wait costs no
  // real time), confirm its message, enter a name in the empty table,
  // confirm the table and leave.
  test::WriteText(dir + "/keys.txt", "L Esc \"" + name + "\" Enter P\n" + keys +
                                         "\nwait 600 Enter \"Solver\" Enter Enter E\n");
  const std::string log = dir + "/log.txt";
  ASSERT_EQ(test::RunGame("--data-dir " + data + " --seed 1 --script " + dir + "/keys.txt --text-log " + log +
                          " --record " + dir + "/run.mvr"),
            0);

  const std::vector<test::Logged> seen = test::ParseLog(test::ReadText(log));
  EXPECT_EQ(test::CountText(seen, "You are dead."), 0);
  ASSERT_EQ(test::CountText(seen, "You have done it!"), 1);
  // The new entry's row of the table: the name, and the score right-aligned.
  const test::Logged* solver = nullptr;
  for (const test::Logged& l : seen)
    if (l.x == 155 && l.text == "Solver") solver = &l;
  ASSERT_TRUE(solver) << "no score table with the new entry";
  std::string reached = "none";
  for (const test::Logged& l : seen)
    if (l.x == 420 && l.y == solver->y) reached = l.text.substr(std::min(l.text.find_first_not_of(' '), l.text.size()));
  EXPECT_EQ(reached, std::to_string(score));

  // The solution's replay, tests/solutions/NAME.mvr, is the run's, and the
  // level tool plays it to the same score. A missing one is written from
  // the run (check it and commit it), one that differs is left beside it as
  // NAME.actual.mvr.
  const std::string recorded = test::ReadText(dir + "/run.mvr");
  fs::path replay = fs::path(SolutionPath(name)).replace_extension(".mvr");
  if (!fs::exists(replay)) {
    test::WriteText(replay.string(), recorded);
    ADD_FAILURE() << "wrote " << replay << " from the run: check it and commit it";
  } else if (test::ReadText(replay.string()) != recorded) {
    test::WriteText(fs::path(replay).replace_extension(".actual.mvr").string(), recorded);
    ADD_FAILURE() << replay << " is not the solution's run (its run is beside it as .actual.mvr)";
  }
  std::string out;
  EXPECT_EQ(test::RunLevelTool("replay " + replay.string(), &out), 0) << out;
  EXPECT_NE(out.find("\nscore: " + std::to_string(score) + "\n"), std::string::npos) << out;
}

TEST_P(BundledLevelTest, ReadmePictureIsCurrent) {
  const std::string name = GetParam();
  const fs::path root = fs::path(MORVANTILE_TEST_SOURCE).parent_path();
  const std::string picture = test::MakeTempDir("picture") + "/" + name + ".png";
  ASSERT_EQ(test::RunLevelTool("render " + (root / "levels" / (name + ".txt")).string() + " " + picture), 0);
  EXPECT_TRUE(test::PngMatchesPicture(picture, (root / "docs" / "levels" / (name + ".png")).string()));
}

INSTANTIATE_TEST_SUITE_P(Levels, BundledLevelTest, ::testing::ValuesIn(LevelNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// levels/pars.txt has one line for every bundled level, in their order,
// each with a par, the key model and phase it holds for, and a best with a
// key at every tick that is no worse (tests/levels/check_level.sh proves the
// figures themselves).
TEST(Pars, OneLinePerBundledLevel) {
  const fs::path root = fs::path(MORVANTILE_TEST_SOURCE).parent_path();
  std::istringstream in(test::ReadText((root / "levels" / "pars.txt").string()));
  std::vector<std::string> names;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name, rest;
    int par = -1, gap = -1, phase = -1, best0 = -1;
    fields >> name >> par >> gap >> phase >> best0;
    EXPECT_FALSE(fields.fail() || (fields >> rest)) << line;
    EXPECT_EQ(gap, 40) << line;
    EXPECT_TRUE(phase >= 0 && phase <= 3) << line;
    EXPECT_TRUE(best0 >= 0 && best0 <= par) << line;
    names.push_back(name);
  }
  EXPECT_EQ(names, LevelNames());
}

// Between them the solutions use all three commands.
TEST(Solutions, UseEveryCommand) {
  std::set<char> used;
  for (const std::string& name : LevelNames()) {
    std::istringstream in(test::ReadText(SolutionPath(name)));
    for (std::string line; std::getline(in, line);) {
      std::istringstream tokens(line.substr(0, line.find('#')));
      for (std::string token; tokens >> token;)
        if (token.size() == 1) used.insert(token[0]);
    }
  }
  for (char command : {'1', '2', '3'}) EXPECT_TRUE(used.count(command)) << command;
}

}  // namespace
}  // namespace morv
