// Each bundled level against what ships with it. Its solution,
// levels/solutions/NAME.mvr (which the game carries too), is the replay of a run that reaches the level's
// par (levels/pars.txt), made on the bundled file itself (its file name and
// fingerprint) from block clock 0, as a first run after start is. The real
// program plays it back headless to "You have done it!" and exactly the
// par; and LOAD WORLD and PLAY GAME of the bundled level, in a data folder
// the game filled itself, start a run that records the same file, level and
// block clock, so the solution is one a player can play. A better score is
// a change as much as a worse one: pars.txt changes with it, on purpose.
// Its picture in the README, docs/levels/NAME.png, is what the level tool
// draws of it now (scripts/level-pictures.sh draws them again).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "image_compare.h"
#include "play/replay.h"
#include "test_support.h"
#include "text_log.h"
#include "world/bundled_levels.h"
#include "world/level_packs.h"
#include "world/text_level.h"

namespace morv {
namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::path(MORVANTILE_TEST_SOURCE).parent_path();

std::string SolutionPath(const std::string& name) {
  return (kRoot / "levels" / "solutions" / (name + ".mvr")).string();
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

struct ParLine {
  std::string name;
  int par = -1, keyGap = -1, phase = -1, bestAtEveryTick = -1;
  bool wellFormed = false;
};

// The lines of levels/pars.txt in their order, comments and blank lines left out.
std::vector<ParLine> ParLines() {
  std::istringstream in(test::ReadText((kRoot / "levels" / "pars.txt").string()));
  std::vector<ParLine> lines;
  for (std::string text; std::getline(in, text);) {
    if (text.empty() || text[0] == '#') continue;
    std::istringstream fields(text);
    ParLine line;
    std::string rest;
    fields >> line.name >> line.par >> line.keyGap >> line.phase >> line.bestAtEveryTick;
    line.wellFormed = !fields.fail() && !(fields >> rest);
    lines.push_back(line);
  }
  return lines;
}

int ParOf(const std::string& name) {
  for (const ParLine& line : ParLines())
    if (line.name == name) return line.par;
  return -1;
}

Replay ReadSolution(const std::string& name) {
  Replay replay;
  std::string error;
  EXPECT_TRUE(ParseReplay(test::ReadText(SolutionPath(name)), replay, error)) << SolutionPath(name) << ": " << error;
  return replay;
}

class BundledLevelTest : public ::testing::TestWithParam<std::string> {};

TEST_P(BundledLevelTest, SolutionPlaysBackToThePar) {
  const std::string name = GetParam();
  const int par = ParOf(name);
  ASSERT_GE(par, 0) << "no par in levels/pars.txt";
  const Replay solution = ReadSolution(name);
  Level bundled;
  std::string error;
  ASSERT_TRUE(ParseTextLevel(std::string(Bundled(name).text), bundled, error)) << error;
  EXPECT_EQ(solution.fileName, name);
  EXPECT_TRUE(solution.level == bundled) << "the solution is not of the bundled level";
  EXPECT_EQ(solution.blockClock, 0);
  EXPECT_EQ(solution.score, par);

  // Played back, once the run is over (a long wait costs no real time) its
  // message and the table are confirmed.
  const std::string dir = test::MakeTempDir("solution");
  fs::create_directories(dir + "/data");
  test::WriteText(dir + "/keys.txt", "wait 600 Enter wait 1 Enter\n");
  const std::string log = dir + "/log.txt";
  ASSERT_EQ(test::RunGame("--replay " + SolutionPath(name) + " --data-dir " + dir + "/data --script " + dir +
                          "/keys.txt --text-log " + log),
            0);
  const std::vector<test::Logged> seen = test::ParseLog(test::ReadText(log));
  EXPECT_EQ(test::CountText(seen, "You are dead."), 0);
  EXPECT_EQ(test::CountText(seen, "You have done it!"), 1);
  EXPECT_EQ(test::CountText(seen, "You scored " + std::to_string(par) + "."), 1);
}

TEST_P(BundledLevelTest, LoadWorldAndPlayGameStartTheSolutionsRun) {
  const std::string name = GetParam();
  const Replay solution = ReadSolution(name);
  // A fresh user data folder, which the game fills with the bundled levels;
  // the run is given up at once.
  const std::string dir = test::MakeTempDir("menu");
  setenv("XDG_DATA_HOME", dir.c_str(), 1);
  setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  test::WriteText(dir + "/keys.txt", "L Esc \"" + name + "\" Enter P Esc wait 60 Enter Enter E\n");
  ASSERT_EQ(test::RunGame("--seed 1 --script " + dir + "/keys.txt --record " + dir + "/run.mvr"), 0);
  Replay started;
  std::string error;
  ASSERT_TRUE(ParseReplay(test::ReadText(dir + "/run.mvr"), started, error)) << error;
  EXPECT_EQ(started.fileName, solution.fileName);
  EXPECT_EQ(started.fingerprint, solution.fingerprint);
  EXPECT_EQ(started.blockClock, solution.blockClock);
  EXPECT_TRUE(started.level == solution.level);
}

TEST_P(BundledLevelTest, ReadmePictureIsCurrent) {
  const std::string name = GetParam();
  const std::string picture = test::MakeTempDir("picture") + "/" + name + ".png";
  ASSERT_EQ(test::RunLevelTool("render " + (kRoot / "levels" / (name + ".txt")).string() + " " + picture), 0);
  EXPECT_TRUE(test::PngMatchesPicture(picture, (kRoot / "docs" / "levels" / (name + ".png")).string()));
}

INSTANTIATE_TEST_SUITE_P(Levels, BundledLevelTest, ::testing::ValuesIn(LevelNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// levels/pars.txt has one line for every bundled level, in their order,
// each with a par, the key model and phase it holds for, and a best with a
// key at every tick that is no worse (tests/levels/check_level.sh proves the
// figures themselves).
// The program carries the level files in a shorter form; what it gives back
// is each file as it is, byte for byte, the earlier sets' too.
TEST(Bundled, TextsAreTheLevelFilesExactly) {
  auto files = [](const fs::path& folder, bool sets) {
    std::multiset<std::pair<std::string, std::string>> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      const fs::path& path = entry.path();
      bool inASet = path.parent_path().parent_path().filename() == "earlier";
      if (path.extension() != ".txt" || path.stem().string().rfind("LEVEL", 0) != 0 || inASet != sets) continue;
      found.emplace(path.stem().string(), test::ReadText(path.string()));
    }
    return found;
  };
  auto embedded = [](const std::vector<BundledLevel>& levels) {
    std::multiset<std::pair<std::string, std::string>> found;
    for (const BundledLevel& level : levels) found.emplace(level.name, level.text);
    return found;
  };
  EXPECT_EQ(embedded(BundledLevels()), files(kRoot / "levels", false));
  EXPECT_EQ(embedded(EarlierLevels()), files(kRoot / "levels" / "earlier", true));
  EXPECT_FALSE(EarlierLevels().empty());
}

// What the game carries beside each level is what levels/ holds: the par
// of pars.txt, the goal of goals.txt (one line per level, in their order,
// no two levels with the same goal) and the solution's file byte for byte,
// its level put back.
TEST(Bundled, ParGoalAndSolutionAreTheFiles) {
  std::istringstream goals(test::ReadText((kRoot / "levels" / "goals.txt").string()));
  std::vector<std::string> goalNames;
  std::map<std::string, std::string> levelOfGoal;
  for (std::string line; std::getline(goals, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::size_t blank = line.find(' ');
    std::string name = line.substr(0, blank), goal = line.substr(line.find_first_not_of(' ', blank));
    goalNames.push_back(name);
    EXPECT_EQ(Bundled(name).goal, goal);
    EXPECT_LE(goal.size(), 60u) << name << ": the list shows the goal on one line";
    auto [first, added] = levelOfGoal.emplace(goal, name);
    EXPECT_TRUE(added) << name << " has the goal of " << first->second << ": " << goal;
  }
  EXPECT_EQ(goalNames, LevelNames());
  for (const ParLine& line : ParLines()) {
    EXPECT_EQ(Bundled(line.name).par, line.par);
    EXPECT_EQ(ParSolution(Bundled(line.name)), test::ReadText(SolutionPath(line.name))) << line.name;
  }
  for (const BundledLevel& level : EarlierLevels())
    EXPECT_TRUE(level.compactSolution.empty() && ParSolution(level).empty() && level.goal.empty());
}

TEST(Pars, OneLinePerBundledLevel) {
  std::vector<std::string> names;
  for (const ParLine& line : ParLines()) {
    EXPECT_TRUE(line.wellFormed) << line.name;
    EXPECT_EQ(line.keyGap, 40) << line.name;
    EXPECT_TRUE(line.phase >= 0 && line.phase <= 3) << line.name;
    EXPECT_TRUE(line.bestAtEveryTick >= 0 && line.bestAtEveryTick <= line.par) << line.name;
    names.push_back(line.name);
  }
  EXPECT_EQ(names, LevelNames());
}

// Between them the solutions place all three commands.
TEST(Solutions, UseEveryCommand) {
  std::set<std::string> used;
  for (const std::string& name : LevelNames())
    for (const ReplayKey& key : ReadSolution(name).keys) used.insert(key.key);
  for (const char* command : {"1", "2", "3"}) EXPECT_TRUE(used.count(command)) << command;
}

// The kinds a solution places, in its order: the keys 1 (antigravity), 2
// (barricade) and 3 (bridge).
std::string KindsPlaced(const Replay& solution) {
  std::string kinds;
  for (const ReplayKey& key : solution.keys)
    if (key.key == "1" || key.key == "2" || key.key == "3") kinds += key.key;
  return kinds;
}

int CellsThatDiffer(const Level& a, const Level& b) {
  int differ = 0;
  for (int y = kInteriorTop; y <= kInteriorBottom; ++y)
    for (int x = kInteriorLeft; x <= kInteriorRight; ++x) differ += a.At(x, y) != b.At(x, y);
  return differ;
}

// No two levels alike: two whose solutions place the same kinds in the
// same order have boards that differ in at least 100 cells. The first
// pack's strips were drawn one by one for an idea each, and two of them
// place a single antigravity 47 cells apart (Stone Drop and Borrowed
// Tools: a block and commands on the board); every level from the second
// pack on is held to it against every bundled level.
TEST(Solutions, NoTwoLevelsAlike) {
  struct Seen {
    std::string name, kinds;
    std::size_t pack = 0;
    Level level;
  };
  const std::vector<LevelPack>& packs = LevelPacks();
  ASSERT_EQ(LevelPacksProblem(), "");
  std::vector<Seen> seen;
  for (std::size_t pack = 0; pack < packs.size(); ++pack)
    for (const BundledLevel* bundled : packs[pack].levels) {
      Seen next{bundled->name, KindsPlaced(ReadSolution(bundled->name)), pack, {}};
      std::string error;
      ASSERT_TRUE(ParseTextLevel(std::string(bundled->text), next.level, error)) << next.name << ": " << error;
      ASSERT_FALSE(next.kinds.empty()) << next.name << ": its solution places nothing";
      for (const Seen& other : seen) {
        if (other.kinds != next.kinds || pack == 0) continue;
        const int differ = CellsThatDiffer(other.level, next.level);
        EXPECT_GE(differ, 100) << next.name << " and " << other.name << " both place " << next.kinds
                               << " on boards that differ in " << differ << " cells";
      }
      seen.push_back(std::move(next));
    }
}

}  // namespace
}  // namespace morv
