// Replays through the real programs: a run played from the main menu is
// recorded (--record and the data folder's last replay), played back
// headless to the same result and the same picture, and checked by the
// level tool; hostile replay files are refused by the reader, the game and
// the tool alike. Two runs of one program, whose block clocks differ, are
// played back in the test process in either order.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>

#include "base/keys.h"
#include "image_compare.h"
#include "play/high_scores.h"
#include "play/replay_run.h"
#include "play/score_run.h"
#include "shell/startup.h"
#include "test_support.h"
#include "text_log.h"
#include "world/text_level.h"
#include "world/world_file.h"

namespace morv {
namespace {

namespace fs = std::filesystem;

std::string TricksPath() { return std::string(MORVANTILE_TEST_DATA) + "/replay_tricks.txt"; }

// Every Trick: the ball pushes a block into a pit and rolls over it, digs
// through soil and crosses a pit on a bridge to the exit. The marker starts
// where the bridge command goes.
Level Tricks() {
  Level level;
  std::string error;
  EXPECT_TRUE(ParseTextLevel(test::ReadText(TricksPath()), level, error)) << error;
  return level;
}

// The run's keys: the bridge command, a barricade placed above it and taken
// back with Space, and the level info window opened and closed with two
// keys of its own.
constexpr const char* kTricksKeys = "3 wait 0.01 Up wait 0.01 2 wait 0.01 Space wait 0.01 F1 Tab Enter ";

std::vector<test::Logged> ReadLog(const std::string& path) { return test::ParseLog(test::ReadText(path)); }

TEST(Replay, PlaysBackHeadlessToTheSameResultAndPicture) {
  const std::string dir = test::MakeTempDir("replay-tricks");
  test::InstallWorld(dir, Tricks());
  test::WriteText(dir + "/keys.txt", std::string("L Enter P wait 0.05 ") + kTricksKeys + "wait 30 shot " + dir +
                                         "/run.png Enter \"Ann\" Enter Enter E");
  ASSERT_EQ(test::RunGame("--data-dir " + dir + " --seed 3 --script " + dir + "/keys.txt --record " + dir + "/run.mvr"),
            0);
  // The data folder keeps the last run too, the same replay.
  ASSERT_EQ(test::ReadText(dir + "/replays/last.mvr"), test::ReadText(dir + "/run.mvr"));
  const std::string text = test::ReadText(dir + "/run.mvr");
  EXPECT_LT(text.size(), 4096u);
  Replay replay = test::MustReadReplay(dir + "/run.mvr");
  EXPECT_EQ(FormatReplay(replay), text);
  EXPECT_EQ(replay.message, "You have done it!");
  EXPECT_EQ(replay.timeUnits, 28);
  EXPECT_EQ(replay.score, 38);  // the bridge used, the barricade taken back
  EXPECT_EQ(replay.level, Tricks());
  ASSERT_EQ(replay.keys.size(), 5u);
  EXPECT_EQ(replay.keys[4].windowKeys, (std::vector<std::string>{"\t", "\r"}));

  // Played back with a script whose keys reach only the closing "Ok" and the
  // table: the picture at the closing message, then the table as it stands
  // (the run's own entry, asked for no name) and "You scored 38.".
  test::WriteText(dir + "/view.txt", "shot " + dir + "/replay.png Enter Enter");
  ASSERT_EQ(test::RunGame("--data-dir " + dir + " --replay " + dir + "/run.mvr --script " + dir + "/view.txt" +
                          " --text-log " + dir + "/log.txt"),
            0);
  EXPECT_TRUE(test::PngMatchesPicture(dir + "/replay.png", dir + "/run.png"));
  const auto log = ReadLog(dir + "/log.txt");
  EXPECT_EQ(test::CountText(log, "You have done it!"), 1);
  EXPECT_EQ(test::CountText(log, "You scored 38."), 1);
  EXPECT_EQ(test::CountText(log, "Top Scorers"), 1);

  std::string out;
  EXPECT_EQ(test::RunLevelTool("replay " + dir + "/run.mvr", &out), 0);
  EXPECT_EQ(out,
            "title: Every Trick\nmessage: You have done it!\ntime-units: 28\nscore: 38\n"
            "The replay gives the result it records.\n");

  // A replay whose recorded result is not the run's: status 3, also when
  // only the window's keys differ from what the run reads.
  std::string other = text;
  other.replace(other.find("score: 38"), 9, "score: 37");
  test::WriteText(dir + "/other.mvr", other);
  EXPECT_EQ(test::RunLevelTool("replay " + dir + "/other.mvr", &out), 3);
  EXPECT_NE(out.find("another result"), std::string::npos) << out;
  std::string window = text;
  window.replace(window.find("-> Tab Enter"), 12, "-> Tab Enter Tab");
  test::WriteText(dir + "/window.mvr", window);
  EXPECT_EQ(test::RunLevelTool("replay " + dir + "/window.mvr", &out), 3);
  EXPECT_NE(out.find("window keys that no window read"), std::string::npos) << out;
}

// The first part of every Trick's replay text, for cutting hostile files from.
std::string GoodText() {
  Replay replay;
  replay.fileName = "LEVEL1";
  replay.level = Tricks();
  replay.fingerprint = LevelFingerprint(replay.level);
  replay.blockClock = 7;
  replay.randomState = 0x0123456789abcdefull;
  replay.keys = {{3, "3", {}},
                 {10, key::Extended(key::kF1), {"\t", "\r"}},
                 {11, "\x1a", {}},
                 {12, "\x1c", {}},
                 {13, key::Extended(82), {}}};
  replay.message = kDoneMessage;
  replay.timeUnits = 28;
  replay.score = 38;
  EXPECT_TRUE(CanWriteReplay(replay));
  return FormatReplay(replay);
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(Replay, RefusesHostileFiles) {
  const std::string good = GoodText();
  Replay back;
  std::string error;
  ASSERT_TRUE(ParseReplay(good, back, error)) << error;
  // Keys without a name keep their codes.
  EXPECT_NE(good.find("11 Ctrl+Z\n12 \\x1c\n13 \\x00\\x52\n"), std::string::npos) << good;

  const std::string grid = good.substr(good.find("grid:\n") + 6, 41);
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"", "line 0: the file is empty"},
      {good.substr(0, good.size() / 2), "the level's grid has"},
      {good.substr(0, good.find("message:")), "the replay ends before \"message:\""},
      {std::string(kMaxReplaySize + 1, '#'), "is larger than 1048576 bytes"},
      {Replaced(good, "replay 1", "replay 2"), "line 1: replay version \"2\" is not known"},
      {Replaced(good, "morvantile replay 1", "P wait 1"), "line 1: not a replay"},
      {good + "12 Right\n", "nothing goes after the score"},
      {Replaced(good, "block-clock: 7", "block-clock: 60"), "line 4: the block clock needs a number 0..59"},
      {Replaced(good, "file: LEVEL1", "file: ../../x"), "line 2: \"../../x\" is no world file name"},
      {Replaced(good, grid, grid.substr(1)), "grid row 1 has 39 characters"},
      {Replaced(good, "stock: 0 1 1", "stock: 0 1 2"), "the fingerprint is not the level's"},
      {Replaced(good, "10 F1", "2 F1"), "tick 2 does not follow tick 3"},
      {Replaced(good, "10 F1", "10 F13"), "unknown key 'F13'"},
      // A lone NUL starts an extended key; it names no key of its own.
      {Replaced(good, "10 F1", std::string("10 ") + '\0'), "unknown key '\\x00'"},
      {Replaced(good, "-> Tab Enter", "Tab Enter"), "one key per tick"},
      {Replaced(good, "Tab Enter", ""), "no window keys follow"},
      {Replaced(good, "You have done it!", "You are dead."), "a run that ends in death has no score"},
      {Replaced(good, "score: 38", "score: -5"), "the score is \"none\" or a number"},
      // 28 time units end before tick 29000: a key past them (here on the
      // tenth line after "keys:") would make the run play on for hours.
      {Replaced(good, "13 \\x00", "2147483648 \\x00"), "tick 2147483648 lies past the run"},
      {Replaced(good, "13 \\x00", "29000 \\x00"), "tick 29000 lies past the run: 28 time units end before"},
  };
  EXPECT_TRUE(ParseReplay(Replaced(good, "13 \\x00", "28999 \\x00"), back, error)) << error;
  const std::size_t keyLine = std::count(good.begin(), good.begin() + good.find("\n13 ") + 1, '\n') + 1;
  ParseReplay(Replaced(good, "13 \\x00", "2147483648 \\x00"), back, error);
  EXPECT_EQ(error.rfind("line " + std::to_string(keyLine) + ": tick 2147483648", 0), 0u) << error;
  ASSERT_TRUE(ParseReplay(good, back, error)) << error;
  for (const auto& c : cases) {
    Replay replay = back;
    error.clear();
    EXPECT_FALSE(ParseReplay(c.text, replay, error)) << c.error;
    EXPECT_NE(error.find(c.error), std::string::npos) << "wanted \"" << c.error << "\", got \"" << error << "\"";
    EXPECT_EQ(replay, back);  // untouched
  }

  // The game and the tool say so with their own statuses, and write nothing.
  const std::string dir = test::MakeTempDir("replay-hostile");
  test::WriteText(dir + "/bad.mvr", good.substr(0, good.size() / 2));
  test::WriteText(dir + "/keys.txt", "Enter");
  std::string errors;
  EXPECT_EQ(test::RunGameForErrors("--data-dir " + dir + " --replay " + dir + "/bad.mvr --script " + dir + "/keys.txt",
                                   &errors),
            2);
  EXPECT_NE(errors.find("bad.mvr: line "), std::string::npos) << errors;
  EXPECT_EQ(test::RunLevelTool("replay " + dir + "/bad.mvr"), 1);
  EXPECT_EQ(test::RunLevelTool("replay " + dir), 1);  // a folder
  EXPECT_EQ(test::RunLevelTool("replay"), 2);
  EXPECT_EQ(test::RunGameForErrors("--data-dir " + dir + " --replay " + dir + "/bad.mvr --replay-speed 17", &errors),
            2);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

// A ball between two walls bounces for ever. Its replay, whatever it
// records, is stopped once it runs long past its recorded time units, and
// the tool and the game say it is a runaway with the units it played.
TEST(Replay, ARunawayIsToldWithTheTimeUnitsItPlayed) {
  Replay replay;
  std::string error;
  std::string text = "stock: 0 0 0\ninitial-square: 20 10\ngrid:\n";
  for (int row = 0; row < 28; ++row)
    text += row == 0   ? "V*V" + std::string(37, ' ') + "\n"
            : row == 1 ? "VVV" + std::string(37, ' ') + "\n"
                       : std::string(40, ' ') + "\n";
  ASSERT_TRUE(ParseTextLevel(text, replay.level, error)) << error;
  replay.fileName = "LEVEL1";
  replay.fingerprint = LevelFingerprint(replay.level);
  replay.message = kDeadMessage;
  replay.timeUnits = 3;
  const std::string dir = test::MakeTempDir("replay-runaway");
  ASSERT_TRUE(WriteReplay(dir + "/runaway.mvr", replay));

  std::string out;
  EXPECT_EQ(test::RunLevelTool("replay " + dir + "/runaway.mvr", &out), 3);
  EXPECT_NE(out.find("message: none (a runaway: the ball never stopped)\n"), std::string::npos) << out;
  const std::size_t at = out.find("time-units: ");
  ASSERT_NE(at, std::string::npos) << out;
  const int played = std::stoi(out.substr(at + 12));
  // Stopped 4000 ticks in, at one bounce of 34 ticks or fewer per unit.
  EXPECT_GE(played, 4000 / 34) << out;
  EXPECT_NE(out.find("a runaway: the ball was still going after " + std::to_string(played) + " time units"),
            std::string::npos)
      << out;

  test::WriteText(dir + "/keys.txt", "Enter");
  std::string console;
  EXPECT_EQ(
      test::RunGame("--data-dir " + dir + " --replay " + dir + "/runaway.mvr --script " + dir + "/keys.txt", &console),
      2);
  EXPECT_NE(console.find("a runaway: the ball was still going after " + std::to_string(played)), std::string::npos)
      << console;
}

// Falling Column: the ball digs the soil under a column of blocks and rolls
// on to the exit two cells further, while the column comes down one block
// every block step: how far it has come when the run ends depends on the
// block clock, which a run starts with where the one before left it.
Level Column() {
  Level level;
  std::string error;
  EXPECT_TRUE(ParseTextLevel(test::ReadText(std::string(MORVANTILE_TEST_DATA) + "/replay_column.txt"), level, error))
      << error;
  return level;
}

TEST(Replay, TwoRunsOfOneProgramEachPlayBackOnTheirOwnInEitherOrder) {
  const std::string dir = test::MakeTempDir("replay-two-runs");
  // Each run moves the marker; "Enter" answers its closing message.
  test::Harness recorded("Up wait 0.01 wait 30 Enter Left wait 0.01 F1 Enter wait 30 Enter");
  Game& game = recorded.game;
  game.dataDir = dir;
  SetUpProgram(game, false, 9);
  game.level = Column();
  game.fileName = "LEVEL1";

  Replay replays[2];
  Display pictures[2];
  for (int run = 0; run < 2; ++run) {
    KeepSnapshot(game.level, game.snapshot);
    PlayRecorded(game, replays[run]);
    pictures[run] = recorded.display;  // with the closing message
    RestoreSnapshot(game.level, game.snapshot);
  }
  ASSERT_EQ(replays[0].message, kDoneMessage);
  ASSERT_EQ(replays[1].message, kDoneMessage);
  ASSERT_NE(replays[0].blockClock % 4, replays[1].blockClock % 4);
  // The column shows it.
  ASSERT_FALSE(std::equal(pictures[0].Pixels(), pictures[0].Pixels() + 640 * 480, pictures[1].Pixels()));

  for (const auto& order : {std::array{0, 1}, std::array{1, 0}}) {
    test::Harness playback("Enter Enter");
    SetUpProgram(playback.game, false, 1);
    for (int run : order) {
      const ReplayOutcome outcome = PlayReplay(playback.game, replays[run], nullptr);
      EXPECT_TRUE(outcome.Matches(replays[run])) << "run " << run << ": " << outcome.problem;
      EXPECT_TRUE(std::equal(pictures[run].Pixels(), pictures[run].Pixels() + 640 * 480, playback.display.Pixels()))
          << "run " << run;
    }
  }
}

// The files under the data folder's replays/, as "LEVEL1/index.txt", ...
std::vector<std::string> ReplayFiles(const std::string& dir) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir + "/replays"))
    if (!entry.is_directory()) files.push_back(fs::relative(entry.path(), dir + "/replays").string());
  std::sort(files.begin(), files.end());
  return files;
}

// One start of the game from the main menu: Every Trick played with its
// keys, then the name typed for the table, then EXIT.
int PlayTricks(const std::string& dir, const std::string& name) {
  test::WriteText(dir + "/keys.txt",
                  std::string("L Enter P wait 0.05 ") + kTricksKeys + "wait 30 Enter \"" + name + "\" Enter Enter E");
  return test::RunGame("--data-dir " + dir + " --seed 3 --script " + dir + "/keys.txt");
}

TEST(Replay, TheTenBestKeepTheirReplays) {
  const std::string dir = test::MakeTempDir("replay-ten-best");
  test::InstallWorld(dir, Tricks());
  const std::uint32_t fingerprint = LevelFingerprint(Tricks());

  // A name that would make a path of its own stays a name in the index.
  const std::string sneaky = "A/../../bcdefghijklmnopqrstuvw";  // 30 characters
  ASSERT_EQ(PlayTricks(dir, sneaky), 0);
  EXPECT_EQ(ReplayFiles(dir), (std::vector<std::string>{"LEVEL1/1.mvr", "LEVEL1/index.txt", "last.mvr"}));
  EXPECT_EQ(test::ReadText(dir + "/replays/LEVEL1/1.mvr"), test::ReadText(dir + "/replays/last.mvr"));
  char hex[8];
  std::snprintf(hex, sizeof hex, "%06x", fingerprint);
  EXPECT_EQ(test::ReadText(dir + "/replays/LEVEL1/index.txt"),
            "morvantile best replays 1\nlevel: LEVEL1 " + std::string(hex) + "\n1 1.mvr 38 " + sneaky + "\n");
  std::string out;
  EXPECT_EQ(test::RunLevelTool("scores " + dir + "/LEVEL1.MVT", &out), 0);
  EXPECT_NE(out.find(sneaky + "       38  replays/LEVEL1/1.mvr\n"), std::string::npos) << out;
  EXPECT_EQ(test::RunLevelTool("replay " + dir + "/replays/LEVEL1/1.mvr"), 0);

  // Nine better scores ahead of it (earned before replays were kept): the
  // next 38 goes ahead of the equal older one, which is pushed out and
  // loses its replay.
  HighScoreTable table;
  for (int i = 1; i <= 9; ++i) table.push_back({"Player " + std::string(1, static_cast<char>('A' + i)), i});
  table.push_back({sneaky, 38});
  Random random(1);
  const std::vector<std::uint8_t> bytes = EncodeHighScores(table, "LEVEL1", fingerprint, random);
  test::WriteText(dir + "/LEVEL1.HS", std::string(bytes.begin(), bytes.end()));
  ASSERT_EQ(PlayTricks(dir, "Bob"), 0);
  EXPECT_EQ(ReplayFiles(dir), (std::vector<std::string>{"LEVEL1/2.mvr", "LEVEL1/index.txt", "last.mvr"}));
  const std::string index = test::ReadText(dir + "/replays/LEVEL1/index.txt");
  EXPECT_NE(index.find("\n9 - 9 Player J\n10 2.mvr 38 Bob\n"), std::string::npos) << index;

  // The level changed: its table starts anew, and the old replays go with
  // the old table.
  Level changed = Tricks();
  changed.commandCost[2] = 20;
  test::InstallWorld(dir, changed);
  ASSERT_EQ(PlayTricks(dir, "Cy"), 0);
  EXPECT_EQ(ReplayFiles(dir), (std::vector<std::string>{"LEVEL1/1.mvr", "LEVEL1/index.txt", "last.mvr"}));
  EXPECT_NE(test::ReadText(dir + "/replays/LEVEL1/index.txt").find("\n1 1.mvr 38 Cy\n"), std::string::npos);

  // Changed again, and the place given up with an empty name: no table is
  // left, and no replay beside it.
  changed.commandCost[2] = 30;
  test::InstallWorld(dir, changed);
  ASSERT_EQ(PlayTricks(dir, ""), 0);
  EXPECT_FALSE(fs::exists(dir + "/LEVEL1.HS"));
  EXPECT_EQ(ReplayFiles(dir), (std::vector<std::string>{"last.mvr"}));
}

}  // namespace
}  // namespace morv
