// Scores through the real program: a short level, key scripts that play it
// from the main menu, the text log, the High Score file left in the data
// folder and what the level tool says of it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "play/high_scores.h"
#include "shell/program.h"
#include "test_support.h"
#include "text_log.h"
#include "world/text_level.h"
#include "world/world_file.h"

namespace morv {
namespace {

namespace fs = std::filesystem;
using test::Find;
using test::Logged;

// The ball starts at the left end of a floor, rolling right, with an exit
// in the floor four cells on; the marker starts in the ball's row above the
// exit. Two barricades in stock at a cost of 10.
Level ShortRun() {
  std::string text = "title: Short Run\nstock: 0 2 0\ncost: 10 10 10\ntime-cost: 1\ninitial-square: 6 10\ngrid:\n";
  for (int y = 2; y <= 29; ++y) {
    if (y == 10)
      text += "*" + std::string(39, ' ');
    else if (y == 11)
      text += "WWWWEWWW" + std::string(32, 'W');
    else
      text += std::string(40, ' ');
    text += "\n";
  }
  Level level;
  std::string error;
  EXPECT_TRUE(ParseTextLevel(text, level, error)) << error;
  return level;
}

// Nothing placed: four steps to the cell above the exit, a score of 4.
constexpr const char* kPlain = "P wait 10 Enter ";
// A barricade on the marker's cell in the ball's path and one in the row
// above it, out of the way. The ball bounces off the first (used up), back
// off the wall behind it and on to the exit: 12 time units, plus 10 for the
// barricade used; the other still lies on the board and costs nothing.
constexpr const char* kTwoBarricades = "P 2 wait 0.5 Up wait 0.5 2 wait 10 Enter ";

const std::string kLongName = "Abcdefghij Klmnopqrst Uvwxyzab";  // 30 characters

std::string HsPath(const std::string& dir, const std::string& name = "LEVEL1") { return dir + "/" + name + ".HS"; }

HighScoreTable ReadTable(const std::string& dir, const Level& level = ShortRun(), const std::string& name = "LEVEL1") {
  std::string text = test::ReadText(HsPath(dir, name));
  DecodedTable decoded =
      DecodeHighScores(std::vector<std::uint8_t>(text.begin(), text.end()), name, LevelFingerprint(level));
  EXPECT_EQ(decoded.source, TableSource::kStored);
  return decoded.table;
}

struct ProgramRun {
  int status;
  std::vector<Logged> log;
};

// One start of the program on the key script, in player mode.
ProgramRun Play(const std::string& dir, const std::string& keys) {
  test::WriteText(dir + "/keys.txt", keys);
  fs::remove(dir + "/log.txt");
  int status = RunProgram(
      {"--script", dir + "/keys.txt", "--text-log", dir + "/log.txt", "--data-dir", dir, "--seed", "3"}, Backend{});
  return {status, test::ParseLog(test::ReadText(dir + "/log.txt"))};
}

// Runs a shell command; its exit status, and its stdout in *output.
int Shell(const std::string& command, std::string* output = nullptr) {
  std::FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return -1;
  std::string text;
  std::array<char, 4096> buffer;
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) text.append(buffer.data(), n);
  int status = ::pclose(pipe);
  if (output) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string LevelTool() { return (fs::path(MORVANTILE_GAME).parent_path() / "morvantile-level").string(); }

bool Drawn(const std::vector<Logged>& log, const std::string& text, int x, int y) {
  return std::any_of(log.begin(), log.end(), [&](const Logged& l) { return l.text == text && l.x == x && l.y == y; });
}

TEST(HighScoreRuns, TwoStartsOfTheProgramShareTheTable) {
  std::string dir = test::MakeTempDir("d");
  test::InstallWorld(dir, ShortRun());
  ProgramRun first = Play(dir, std::string("L Enter ") + kTwoBarricades + "\"" + kLongName + "\" Enter Enter E");
  EXPECT_EQ(first.status, 0);
  EXPECT_TRUE(Find(first.log, "You have done it!"));
  EXPECT_TRUE(Drawn(first.log, "000", 220, 0)) << "both barricades placed";
  EXPECT_TRUE(Drawn(first.log, "      22", 420, 75));
  EXPECT_EQ(ReadTable(dir), (HighScoreTable{{kLongName, 22}}));

  ProgramRun second = Play(dir, std::string("L Enter ") + kPlain + "\"q\" Enter Enter E");
  EXPECT_EQ(second.status, 0);
  // The new score goes first, the 30-character name one row down.
  EXPECT_TRUE(Drawn(second.log, kLongName, 155, 91));
  EXPECT_TRUE(Drawn(second.log, "Q", 155, 75));
  EXPECT_TRUE(Drawn(second.log, "       4", 420, 75));
  EXPECT_EQ(ReadTable(dir), (HighScoreTable{{"Q", 4}, {kLongName, 22}}));

  std::string printed;
  EXPECT_EQ(Shell(LevelTool() + " scores " + dir + "/LEVEL1.MVT", &printed), 0);
  // Place, name padded to 30 characters, score in 8 columns, and the
  // replay each run kept.
  EXPECT_EQ(printed, " 1  Q" + std::string(29, ' ') + "        4  replays/LEVEL1/2.mvr\n 2  " + kLongName +
                         "       22  replays/LEVEL1/1.mvr\n");
}

// The start clears the data folder of what killed saves left; a run clears
// the folders it writes in below it: replays/ and the level's replays.
TEST(HighScoreRuns, ARunClearsWhatKilledSavesLeftInItsFolders) {
  std::string dir = test::MakeTempDir("d");
  test::InstallWorld(dir, ShortRun());
  const std::string dead = ".morvantile-" + std::to_string(test::DeadPid()) + "-0";
  fs::create_directories(dir + "/replays/LEVEL1");
  const std::vector<std::string> planted = {"/replays/.last.mvr" + dead, "/replays/LEVEL1/.1.mvr" + dead,
                                            "/replays/LEVEL1/.index.txt" + dead,
                                            "/replays/LEVEL1/.2.mvr.morvantile-1-0"};
  for (const std::string& name : planted) test::WriteText(dir + name, "x");
  ProgramRun run = Play(dir, std::string("L Enter ") + kPlain + "\"q\" Enter Enter E");
  EXPECT_TRUE(Find(run.log, "You have done it!"));
  std::vector<std::string> left;
  for (const auto& entry : fs::recursive_directory_iterator(dir + "/replays"))
    left.push_back(fs::relative(entry.path(), dir + "/replays").string());
  std::sort(left.begin(), left.end());
  // (PID 1 always runs: its save stays.)
  EXPECT_EQ(left, (std::vector<std::string>{"LEVEL1", "LEVEL1/.2.mvr.morvantile-1-0", "LEVEL1/1.mvr",
                                            "LEVEL1/index.txt", "last.mvr"}));
}

TEST(HighScoreRuns, FailedRunLeavesNoFile) {
  std::string dir = test::MakeTempDir("d");
  test::InstallWorld(dir, ShortRun());
  ProgramRun run = Play(dir, "L Enter P Esc wait 5 Enter Enter E");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(Find(run.log, "You are dead."));
  EXPECT_TRUE(Drawn(run.log, "No high scores.", 155, 75));
  EXPECT_FALSE(fs::exists(HsPath(dir)));
  std::string printed;
  EXPECT_EQ(Shell(LevelTool() + " scores " + dir + "/LEVEL1.MVT", &printed), 0);
  EXPECT_EQ(printed, "No high scores: there is no LEVEL1.HS.\n");
}

// One start of the program in editor mode on the key script.
void Edit(const std::string& dir, const std::string& keys) {
  test::WriteText(dir + "/edit.txt", keys);
  EXPECT_EQ(RunProgram({"--script", dir + "/edit.txt", "--data-dir", dir, "--seed", "3", "/EDITOR"}, Backend{}), 0);
}

// A table of Ann's 30 is in place for the level as it was; then the world
// file changes (saved again from the World Builder) or the table is moved,
// and Bo plays.
TEST(HighScoreRuns, TheTableFollowsItsLevel) {
  Level retitled = ShortRun();
  retitled.title = "Renamed";
  Level newSquare = ShortRun();
  newSquare.initialSquare = {30, 20};
  Level edited = ShortRun();
  edited.Set(21, 15, 'M');  // the World Builder's cursor starts on (21, 15)
  struct Case {
    const char* what;
    std::function<void(const std::string&)> change;
    const Level& level;  // the level as played
    const char* name;    // the world file played
    bool kept;
    std::string toolSays;  // before the run
  };
  const std::string annsTable = " 1  Ann" + std::string(27, ' ') + "       30\n";
  const Case cases[] = {
      {"title changed in the World Builder",
       [](const std::string& d) { Edit(d, "L Enter C F6 Esc \"Renamed\" Enter Esc S Enter E"); }, retitled, "LEVEL1",
       true, annsTable},
      {"initial square changed", [&](const std::string& d) { test::InstallWorld(d, newSquare); }, newSquare, "LEVEL1",
       true, annsTable},
      {"a cell edited in the World Builder", [](const std::string& d) { Edit(d, "L Enter C M Esc S Enter E"); }, edited,
       "LEVEL1", false, "No high scores: the level has changed since LEVEL1.HS was written.\n"},
      {"copied beside another world",
       [&](const std::string& d) {
         test::InstallWorld(d, ShortRun(), "LEVEL2");
         fs::copy_file(HsPath(d), HsPath(d, "LEVEL2"));
       },
       ShortRun(), "LEVEL2", false, "No high scores: LEVEL2.HS belongs to LEVEL1.MVT.\n"},
      {"damaged", [](const std::string& d) { test::WriteText(HsPath(d), std::string(100, '\x5a')); }, ShortRun(),
       "LEVEL1", false, "No high scores: LEVEL1.HS is damaged.\n"},
      // The game writes only world file names; one that would send control
      // codes to the terminal is never printed.
      {"names a file no world can have",
       [](const std::string& d) {
         Random random(2);
         std::vector<std::uint8_t> bytes =
             EncodeHighScores({{"Ann", 30}}, "\x1b[2J", LevelFingerprint(ShortRun()), random);
         test::WriteText(HsPath(d), std::string(bytes.begin(), bytes.end()));
       },
       ShortRun(), "LEVEL1", false, "No high scores: LEVEL1.HS is damaged.\n"},
      {"too large for a table", [](const std::string& d) { test::WriteText(HsPath(d), std::string(1 << 20, 'x')); },
       ShortRun(), "LEVEL1", false, "No high scores: LEVEL1.HS is damaged.\n"},
  };
  for (const Case& c : cases) {
    std::string dir = test::MakeTempDir("d");
    test::InstallWorld(dir, ShortRun());
    Random random(2);
    std::vector<std::uint8_t> bytes = EncodeHighScores({{"Ann", 30}}, "LEVEL1", LevelFingerprint(ShortRun()), random);
    test::WriteText(HsPath(dir), std::string(bytes.begin(), bytes.end()));
    c.change(dir);
    std::string printed;
    EXPECT_EQ(Shell(LevelTool() + " scores " + dir + "/" + c.name + ".MVT", &printed), 0) << c.what;
    EXPECT_EQ(printed, c.toolSays) << c.what;

    ProgramRun run = Play(dir, std::string("L Esc \"") + c.name + "\" Enter " + kPlain + "\"bo\" Enter Enter E");
    EXPECT_EQ(run.status, 0) << c.what;
    HighScoreTable expected = c.kept ? HighScoreTable{{"Bo", 4}, {"Ann", 30}} : HighScoreTable{{"Bo", 4}};
    EXPECT_EQ(ReadTable(dir, c.level, c.name), expected) << c.what;
    EXPECT_EQ(fs::file_size(HsPath(dir, c.name)), 34u * (expected.size() + 1)) << c.what;
    EXPECT_FALSE(Drawn(run.log, "Ann", 155, 75)) << c.what;  // Bo is first either way
    EXPECT_EQ(Drawn(run.log, "Ann", 155, 91), c.kept) << c.what;
  }
}

// A High Score file the player may not write (mode 0444): "Error !" and
// the file stays as it is. Mode bits stop no write of root's, so when the
// tests run as root the game runs as nobody.
TEST(HighScoreRuns, WriteProtectedFileGivesTheErrorWindow) {
  std::optional<std::string> prefix = test::UnprivilegedPrefix();
  if (!prefix) GTEST_SKIP() << "setpriv is missing";
  std::string dir = test::MakeTempDir("d");
  std::string logDir = test::MakeTempDir("log");
  fs::permissions(logDir, fs::perms::all);  // the unprivileged game writes its log here
  test::InstallWorld(dir, ShortRun());
  Random random(2);
  std::vector<std::uint8_t> bytes = EncodeHighScores({{"Ann", 30}}, "LEVEL1", LevelFingerprint(ShortRun()), random);
  test::WriteText(HsPath(dir), std::string(bytes.begin(), bytes.end()));
  fs::permissions(HsPath(dir), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  test::WriteText(logDir + "/keys.txt", std::string("L Enter ") + kPlain + "Enter E");
  std::string command = *prefix + " env XDG_DATA_HOME=" + logDir + " XDG_CONFIG_HOME=" + logDir + " " +
                        MORVANTILE_GAME + " --script " + logDir + "/keys.txt --text-log " + logDir +
                        "/log.txt --data-dir " + dir + " --seed 3";
  EXPECT_EQ(Shell(command), 0);
  std::vector<Logged> log = test::ParseLog(test::ReadText(logDir + "/log.txt"));
  EXPECT_TRUE(Find(log, "Error !"));
  EXPECT_TRUE(Drawn(log, "Couldn't open High Score file.", 200, 180));
  EXPECT_TRUE(Drawn(log, "You scored 4.", 200, 196));
  EXPECT_FALSE(Find(log, "Top Scorers"));
  EXPECT_EQ(test::ReadText(HsPath(dir)), std::string(bytes.begin(), bytes.end()));
}

}  // namespace
}  // namespace morv
