// ScoreRun driven with a key script on the headless backend, straight after
// a run's end: the score, the table on the screen (through the text log) and
// the High Score file it leaves.
#include "play/score_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "play/high_scores.h"
#include "shell/startup.h"
#include "test_support.h"
#include "text_log.h"

namespace morv {
namespace {

namespace fs = std::filesystem;
using test::CountText;
using test::Find;
using test::Logged;

// The level before the run: two barricades in stock at a cost of 10.
Level Before() {
  Level level;
  level.Set(10, 10, 'S');
  level.ballStart = {11, 10};
  level.commandStock = {0, 0, 2, 0};
  level.commandCost = {0, 10, 10, 10};
  level.timeCost = 1;
  level.title = "Pit";
  return level;
}

// As the run left it: both barricades placed, the ball took one, the other
// still lies on the board. The ball dug the soil.
Level After() {
  Level level = Before();
  level.commandStock[2] = 0;
  level.Set(20, 20, tile::kBarricade);
  level.Set(10, 10, ' ');
  return level;
}

std::string HsPath(const std::string& dir, const std::string& name = "LEVEL1") { return dir + "/" + name + ".HS"; }

void WriteTable(const std::string& dir, const HighScoreTable& table, const Level& level = Before(),
                const std::string& name = "LEVEL1") {
  Random random(8);
  std::vector<std::uint8_t> bytes = EncodeHighScores(table, name, LevelFingerprint(level), random);
  test::WriteText(HsPath(dir, name), std::string(bytes.begin(), bytes.end()));
}

DecodedTable ReadTable(const std::string& dir, const Level& level = Before(), const std::string& name = "LEVEL1") {
  std::string text = test::ReadText(HsPath(dir, name));
  return DecodeHighScores(std::vector<std::uint8_t>(text.begin(), text.end()), name, LevelFingerprint(level));
}

// Runs ScoreRun on the level after the run with the snapshot before it;
// returns the text log.
std::vector<Logged> Score(const std::string& dir, std::int16_t result, const std::string& keys,
                          const Level& before = Before(), const Level& after = After()) {
  test::Harness h(keys);
  SetUpProgram(h.game, false, 1);
  std::ostringstream log;
  h.screen.textLog = [&log](const std::string& line) { log << line; };
  h.game.dataDir = dir;
  h.game.fileName = "LEVEL1";
  h.game.snapshot = before;
  h.game.level = after;
  ScoreRun(h.game, result);
  EXPECT_EQ(h.game.level, before);
  return test::ParseLog(log.str());
}

HighScoreTable Scores(std::initializer_list<int> scores) {
  HighScoreTable table;
  char name = 'A';
  for (int s : scores) table.push_back({std::string(1, name++), s});
  return table;
}

// Some line of the log draws text at (x, y) in this glyph mode.
void ExpectAt(const std::vector<Logged>& log, const std::string& text, int x, int y, int mode) {
  bool found = std::any_of(log.begin(), log.end(),
                           [&](const Logged& l) { return l.text == text && l.x == x && l.y == y && l.mode == mode; });
  EXPECT_TRUE(found) << "'" << text << "' at " << x << ", " << y << " in mode " << mode;
}

TEST(ScoreRun, ScoreIsTimeTimesCostPlusTheCommandsUsedUp) {
  struct Case {
    const char* what;
    std::int16_t result;
    std::int16_t timeCost;
    int score;
  };
  const Case cases[] = {
      // One barricade taken by the ball costs 10; the other still lies on
      // the board and costs nothing.
      {"12 time units, one of two barricades used", 12, 1, 22},
      {"1000 time units at 100 each", 1000, 100, 100'010},
      {"no time at all", 0, 1, 10},
  };
  for (const Case& c : cases) {
    std::string dir = test::MakeTempDir("d");
    Level before = Before(), after = After();
    before.timeCost = after.timeCost = c.timeCost;
    std::vector<Logged> log = Score(dir, c.result, "\"ann\" Enter Enter", before, after);
    ExpectAt(log, "Top Scorers", 320 - 4 * 11, 52, 5);
    std::string number = NumberText(c.score);
    ExpectAt(log, std::string(8 - number.size(), ' ') + number, 420, 75, 1);
    ExpectAt(log, "Ann", 155, 75, 1);
    EXPECT_EQ(ReadTable(dir, before).table, (HighScoreTable{{"Ann", c.score}})) << c.what;
  }
}

TEST(ScoreRun, FailedRunShowsTheTableAndAsksNothing) {
  std::string dir = test::MakeTempDir("d");
  std::vector<Logged> log = Score(dir, -1, "Enter");
  ExpectAt(log, "No high scores.", 155, 75, 3);
  EXPECT_FALSE(fs::exists(HsPath(dir))) << "an empty table leaves no file";
  for (const Logged& l : log) EXPECT_EQ(l.text.find("You scored"), std::string::npos) << l.text;

  // With a table: it is shown, kept, and written with fresh keys.
  WriteTable(dir, Scores({5, 9}));
  std::string bytes = test::ReadText(HsPath(dir));
  log = Score(dir, -1, "Enter");
  ExpectAt(log, "A", 155, 75, 1);
  ExpectAt(log, "       9", 420, 91, 1);
  EXPECT_FALSE(Find(log, "No high scores."));
  EXPECT_EQ(ReadTable(dir).table, Scores({5, 9}));
  EXPECT_NE(test::ReadText(HsPath(dir)), bytes);
}

// Each case: the table before, the run's score, the keys typed, the table
// after and the messages under it.
TEST(ScoreRun, PlacesAndReturningNames) {
  const HighScoreTable ten = Scores({10, 20, 30, 40, 50, 60, 70, 80, 90, 100});
  HighScoreTable tenWithNew = ten;
  tenWithNew.insert(tenWithNew.begin() + 2, {"Zed", 25});
  tenWithNew.pop_back();
  HighScoreTable annTenth = ten;
  annTenth[9].name = "Ann";
  HighScoreTable annImproved = ten;
  annImproved.pop_back();
  annImproved.insert(annImproved.begin(), {"Ann", 0});
  const std::string longName = "Abcdefghij Klmnopqrst Uvwxyzab";  // 30 characters
  struct Case {
    const char* what;
    HighScoreTable before;
    std::int16_t score;
    std::string keys;
    HighScoreTable after;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"ahead of an equal score", Scores({10, 22}), 22, "\"c\" Enter Enter", {{"A", 10}, {"C", 22}, {"B", 22}}, {}},
      {"into a full table, the tenth drops out", ten, 25, "\"zed\" Enter Enter", tenWithNew, {}},
      {"an empty name drops the new entry", Scores({10, 30}), 20, "Enter Enter", Scores({10, 30}), {}},
      {"a 30-character name", {}, 11, "\"" + longName + "\" Enter Enter", {{longName, 11}}, {}},
      {"a one-character name", {}, 11, "\"q\" Enter Enter", {{"Q", 11}}, {}},
      {"improved",
       {{"Ann", 30}, {"Bo", 40}},
       20,
       "\"ann\" Enter Enter",
       {{"Ann", 20}, {"Bo", 40}},
       {"Your score has improved.", "Your previous score was 30."}},
      {"improved from the place pushed out",
       annTenth,
       0,
       "\"ann\" Enter Enter",
       annImproved,
       {"Your score has improved.", "Your previous score was 100."}},
      {"previous better",
       {{"Ann", 30}},
       40,
       "\"Ann\" Enter Enter",
       {{"Ann", 30}},
       {"Your previous score was better.", "Your current score is 40."}},
      {"equal", {{"Bo", 10}, {"Ann", 30}}, 30, "\"ann\" Enter Enter", {{"Bo", 10}, {"Ann", 30}}, {}},
  };
  for (const Case& c : cases) {
    std::string dir = test::MakeTempDir("d");
    WriteTable(dir, c.before);
    // The run used one barricade (10) and took the rest in time units; a
    // score below 10 comes from a run that used nothing.
    Level before = Before(), after = c.score < 10 ? Before() : After();
    auto time = static_cast<std::int16_t>(c.score < 10 ? c.score : c.score - 10);
    std::vector<Logged> log = Score(dir, time, c.keys, before, after);
    EXPECT_EQ(ReadTable(dir).table, c.after) << c.what;
    for (std::size_t i = 0; i < c.messages.size(); ++i)
      ExpectAt(log, c.messages[i], 320 - 4 * static_cast<int>(c.messages[i].size()), 285 + 20 * static_cast<int>(i), 3);
    if (c.messages.empty()) {
      EXPECT_FALSE(Find(log, "Your score has improved.")) << c.what;
      EXPECT_FALSE(Find(log, "Your previous score was better.")) << c.what;
    }
    // Every table with entries left shows its first entry's name in row 1.
    EXPECT_TRUE(Find(log, c.after.front().name)) << c.what;
  }
}

TEST(ScoreRun, RemovedRowsAreDrawnAgain) {
  std::string dir = test::MakeTempDir("d");
  WriteTable(dir, Scores({10, 30, 40}));
  // Score 20 gets place 2, the empty name removes it: rows 2 and 3 (B and C)
  // are drawn again in their old places.
  std::vector<Logged> log = Score(dir, 10, "Enter Enter");
  EXPECT_EQ(CountText(log, "B"), 2);
  EXPECT_EQ(CountText(log, "C"), 2);
  EXPECT_EQ(CountText(log, "A"), 1);
  EXPECT_EQ(log.back().text, "Ok");
  // The last entry removed leaves "No high scores.".
  fs::remove(HsPath(dir));
  log = Score(dir, 10, "Enter Enter");
  EXPECT_EQ(CountText(log, "No high scores."), 1);
  EXPECT_FALSE(fs::exists(HsPath(dir)));
}

TEST(ScoreRun, NoPlaceShowsTheScoreBesideTheButton) {
  std::string dir = test::MakeTempDir("d");
  const HighScoreTable ten = Scores({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  WriteTable(dir, ten);
  std::vector<Logged> log = Score(dir, 140, "Enter");
  ExpectAt(log, "You scored 150.", 170, 245, 3);
  // The button's left edge right behind the text, at 8 x 4 + 263 = 295: a
  // button of 30 pixels puts its label at 303.
  ExpectAt(log, "Ok", 303, 243, 1);
  EXPECT_EQ(ReadTable(dir).table, ten);
  EXPECT_FALSE(Find(log, ""));  // no name field was opened
}

TEST(ScoreRun, ScoreAboveTheLimitCountsAsNone) {
  std::string dir = test::MakeTempDir("d");
  Level before = Before(), after = After();
  before.timeCost = after.timeCost = 32767;
  std::vector<Logged> log = Score(dir, 32767, "Enter Enter", before, after);
  ExpectAt(log, "You scored 1073676299 !", 320 - 4 * 23, 157, 5);
  ExpectAt(log, "Your score crossed infinity of", 200, 180, 1);
  ExpectAt(log, "score tracker. Sorry!", 200, 196, 1);
  ExpectAt(log, "No high scores.", 155, 75, 3);
  EXPECT_FALSE(fs::exists(HsPath(dir)));
}

void ExpectErrorWindow(const std::vector<Logged>& log, const std::string& scored) {
  ExpectAt(log, "Error !", 320 - 4 * 7, 157, 5);
  ExpectAt(log, "Couldn't open High Score file.", 200, 180, 1);
  ExpectAt(log, scored, 200, 196, 3);
  EXPECT_FALSE(Find(log, "Top Scorers"));
}

TEST(ScoreRun, FilesThatCannotBeOpenedGiveTheErrorWindow) {
  std::string dir = test::MakeTempDir("d");
  fs::create_directory(HsPath(dir));
  ExpectErrorWindow(Score(dir, 12, "Enter"), "You scored 22.");
  EXPECT_TRUE(fs::is_directory(HsPath(dir)));
  fs::remove(HsPath(dir));

  // A pipe by that name is not waited on.
  ASSERT_EQ(::mkfifo(HsPath(dir).c_str(), 0666), 0);
  ExpectErrorWindow(Score(dir, -1, "Enter"), "");
  EXPECT_TRUE(fs::is_fifo(HsPath(dir)));
  fs::remove(HsPath(dir));

  // A file that opens but cannot be read (reading this process's memory
  // from address 0 fails): the table in it may be good, so it is neither
  // replaced nor removed.
  fs::create_symlink("/proc/self/mem", HsPath(dir));
  ExpectErrorWindow(Score(dir, 12, "Enter"), "You scored 22.");
  EXPECT_TRUE(fs::is_symlink(HsPath(dir)));
  fs::remove(HsPath(dir));

  // A link that points nowhere creates nothing where it leads.
  fs::create_symlink(dir + "/elsewhere", HsPath(dir));
  ExpectErrorWindow(Score(dir, 12, "Enter"), "You scored 22.");
  EXPECT_FALSE(fs::exists(dir + "/elsewhere"));
}

TEST(ScoreRun, WriteProtectedFileOrFolderIsNeverTouched) {
  std::string dir = test::MakeTempDir("d");
  WriteTable(dir, Scores({5, 9}));
  fs::permissions(HsPath(dir), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                           fs::perms::others_exec);
  std::string bytes = test::ReadText(HsPath(dir));
  auto errorShown = [&](std::int16_t result) {
    std::vector<Logged> log = Score(dir, result, "Enter");
    return Find(log, "Error !") && !Find(log, "Top Scorers") ? 0 : 1;
  };
  int status = test::RunUnprivileged([&] { return errorShown(12); });
  if (status == test::kNotUnprivileged) GTEST_SKIP() << "cannot switch to an unprivileged user";
  EXPECT_EQ(status, 0) << "a write-protected table file";
  EXPECT_EQ(test::ReadText(HsPath(dir)), bytes);
  // No file yet, and a folder the player may not write in.
  fs::remove(HsPath(dir));
  EXPECT_EQ(test::RunUnprivileged([&] { return errorShown(-1); }), 0) << "a file that cannot be created";
  EXPECT_FALSE(fs::exists(HsPath(dir)));
  // A file the player may write in that folder opens, so the table is shown
  // and a name taken; the new table cannot replace the file and the old one
  // stays as it was.
  WriteTable(dir, Scores({5, 9}));
  fs::permissions(HsPath(dir), fs::perms::all);
  bytes = test::ReadText(HsPath(dir));
  EXPECT_EQ(test::RunUnprivileged([&] {
              std::vector<Logged> log = Score(dir, 12, "\"ann\" Enter Enter");
              return Find(log, "Top Scorers") && !Find(log, "Error !") ? 0 : 1;
            }),
            0)
      << "a writable file in a folder the player may not write to";
  EXPECT_EQ(test::ReadText(HsPath(dir)), bytes);
}

}  // namespace
}  // namespace morv
