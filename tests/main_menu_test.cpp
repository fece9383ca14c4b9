// The main menu driven the way a player or designer drives it: key scripts on
// the headless backend, then the text log, the level and the files written.
#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "shell/program.h"
#include "shell/startup.h"
#include "test_support.h"
#include "text_log.h"
#include "world/world_file.h"

namespace morv {
namespace {

namespace fs = std::filesystem;
using test::Harness;

using test::CountText;
using test::Find;
using test::Logged;
using test::ParseLog;

Level SampleLevel(const std::string& title) {
  Level level;
  level.Set(10, 10, 'S');
  level.Set(11, 10, '<');
  level.ballStart = {11, 10};
  level.title = title;
  return level;
}

void SaveSample(const std::string& dir, const std::string& name, const std::string& title) {
  std::int16_t flags = 0;
  Random random(5);
  ASSERT_EQ(SaveWorld(SampleLevel(title), flags, random, dir + "/" + name + ".MVT", true), 0);
}

// Runs the whole program on a key script; returns the exit status and the
// parsed text log.
struct ProgramRun {
  int status;
  std::vector<Logged> log;
};

ProgramRun RunScript(const std::string& dir, const std::string& keys, bool editor) {
  test::WriteText(dir + "/keys.txt", keys);
  fs::remove(dir + "/log.txt");
  std::vector<std::string> args = {"--script", dir + "/keys.txt", "--text-log", dir + "/log.txt", "--data-dir",
                                   dir,        "--seed",          "3"};
  if (editor) args.push_back("/EDITOR");
  int status = RunProgram(args, Backend{});
  return {status, ParseLog(test::ReadText(dir + "/log.txt"))};
}

TEST(MainMenu, PlayerScreenAndPlayWithoutALevel) {
  std::string dir = test::MakeTempDir("d");
  // PLAY GAME, Ok, then EXIT by its hot key.
  ProgramRun run = RunScript(dir, "Enter Enter E", false);
  EXPECT_EQ(run.status, 0);
  const Logged* none = Find(run.log, "No level is currently loaded.");
  ASSERT_TRUE(none);
  EXPECT_EQ(none->y, 432);
  EXPECT_EQ(none->mode, 5);
  const Logged* heading = Find(run.log, "Select Choice and Press Enter");
  ASSERT_TRUE(heading);
  EXPECT_EQ(heading->x, 320 - 4 * 29);
  EXPECT_EQ(heading->y, 80);
  ASSERT_TRUE(Find(run.log, "Status"));
  EXPECT_EQ(Find(run.log, "Status")->y, 411);
  const Logged* refused = Find(run.log, "First you must load a level!");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->x, 200);
  EXPECT_EQ(refused->y, 220);
  EXPECT_EQ(CountText(run.log, "PLAY GAME"), 2);  // the menu was painted twice
}

TEST(MainMenu, LoadOffersLevel1AndShowsTheLevel) {
  std::string dir = test::MakeTempDir("d");
  SaveSample(dir, "LEVEL1", "Pit");
  // LOAD WORLD with the offered name, then PLAY GAME given up with Esc; once
  // the run shows its closing message (keys before that go to the run), Ok,
  // Ok under the empty score table, then EXIT.
  ProgramRun run = RunScript(dir, "L Enter P Esc wait 5 Enter Enter E", false);
  EXPECT_EQ(run.status, 0);
  const Logged* prompt = Find(run.log, "Enter filename to load:");
  ASSERT_TRUE(prompt);
  EXPECT_EQ(prompt->x, 200);
  EXPECT_EQ(prompt->y, 230);
  ASSERT_TRUE(Find(run.log, "LEVEL1"));  // the field's initial text
  ASSERT_TRUE(Find(run.log, "Name: LEVEL1"));
  ASSERT_TRUE(Find(run.log, "Title: Pit"));
  EXPECT_EQ(Find(run.log, "Title: Pit")->y, 448);
  EXPECT_FALSE(Find(run.log, "First you must load a level!"));
  EXPECT_TRUE(Find(run.log, "You are dead."));
}

TEST(MainMenu, FailedLoadsShowTheirMessageAndKeepTheLevel) {
  std::string dir = test::MakeTempDir("d");
  SaveSample(dir, "GOOD", "Kept");
  test::WriteText(dir + "/SHORT.MVT", "V201");
  std::string corrupt = test::ReadText(dir + "/GOOD.MVT");
  corrupt[corrupt.size() - 4] ^= 0x11;  // the checksum
  test::WriteText(dir + "/BAD.MVT", corrupt);
  // A sound file from a later version, holding a tile this one lacks.
  Level later = SampleLevel("Later");
  later.Set(20, 20, 'X');
  const std::vector<std::uint8_t> laterBytes = EncodeWorld(later, 9);
  test::WriteText(dir + "/LATER.MVT", std::string(laterBytes.begin(), laterBytes.end()));
  struct Case {
    const char* name;
    const char* message;
  };
  for (const Case& c :
       {Case{"NOPE", "File doesn't exist!"}, Case{"SHORT", "File size doesn't match!"},
        Case{"BAD", "Sorry, the world file is corrupted!"}, Case{"LATER", "File needs a newer version!"}}) {
    // Load GOOD, then the failing file, Ok, and EXIT.
    ProgramRun run = RunScript(dir, std::string("L Esc \"GOOD\" Enter L Esc \"") + c.name + "\" Enter Enter E", false);
    EXPECT_EQ(run.status, 0) << c.name;
    const Logged* message = Find(run.log, c.message);
    ASSERT_TRUE(message) << c.name;
    EXPECT_EQ(message->x, 200);
    EXPECT_EQ(message->y, 250);
    EXPECT_EQ(message->mode, 5);
    // Its Ok button just after the text (the label stands at (8, 1) in it).
    const Logged* ok = Find(run.log, "Ok");
    ASSERT_TRUE(ok) << c.name;
    EXPECT_EQ(ok->x - 8, 203 + 8 * static_cast<int>(std::string(c.message).size())) << c.name;
    EXPECT_EQ(ok->y - 1, 250) << c.name;
    // The menu still shows the level loaded before.
    EXPECT_EQ(CountText(run.log, "Name: GOOD"), 2) << c.name;
    EXPECT_EQ(CountText(run.log, "Title: Kept"), 2) << c.name;
  }
}

TEST(MainMenu, FocusComesBackToTheLastChoice) {
  std::string dir = test::MakeTempDir("d");
  SaveSample(dir, "LEVEL1", "Pit");
  // LOAD WORLD, then Enter on the next menu chooses LOAD WORLD again.
  ProgramRun run = RunScript(dir, "L Enter Enter Enter E", false);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(CountText(run.log, "Enter filename to load:"), 2);
  // The field offers the name last loaded.
  EXPECT_EQ(CountText(run.log, "LEVEL1"), 2);
}

TEST(MainMenu, EditorScreenAndSaveRules) {
  std::string dir = test::MakeTempDir("d");
  SaveSample(dir, "ONE", "Valley");
  SaveSample(dir, "TWO", "Other");
  std::string twoBefore = test::ReadText(dir + "/TWO.MVT");
  // SAVE with no ball start; load ONE; save under its own name (no
  // question); save as TWO and refuse; save as TWO and accept; EXIT.
  std::string keys =
      "S Enter "  // Initial coordinates not set!, Ok
      "L Esc \"ONE\" Enter "
      "S Enter "                // saved as ONE without a question
      "S Esc \"TWO\" Enter N "  // Overwrite? No
      "S Esc \"TWO\" Enter Y "  // Overwrite? Yes
      "E";
  ProgramRun run = RunScript(dir, keys, true);
  EXPECT_EQ(run.status, 0);
  const Logged* notSet = Find(run.log, "Initial coordinates not set!");
  ASSERT_TRUE(notSet);
  EXPECT_EQ(notSet->y, 220);
  ASSERT_TRUE(Find(run.log, "Editor Status"));
  EXPECT_EQ(Find(run.log, "Editor Status")->y, 389);
  ASSERT_TRUE(Find(run.log, "No filename associated."));
  ASSERT_TRUE(Find(run.log, "Level has not been titled."));
  ASSERT_TRUE(Find(run.log, "Level has not been modified."));
  ASSERT_TRUE(Find(run.log, "File Name: ONE"));
  ASSERT_TRUE(Find(run.log, "Game Title: Valley"));
  EXPECT_EQ(CountText(run.log, "Overwrite original file?"), 2);
  const Logged* question = Find(run.log, "Overwrite original file?");
  EXPECT_EQ(question->x, 200);
  EXPECT_EQ(question->y, 250);
  // After the accepted overwrite the level is known as TWO and holds ONE's world.
  ASSERT_TRUE(Find(run.log, "File Name: TWO"));
  EXPECT_NE(test::ReadText(dir + "/TWO.MVT"), twoBefore);
  Level loaded;
  std::int16_t flags = 0;
  ASSERT_EQ(LoadWorld(loaded, flags, dir + "/TWO.MVT"), 0);
  EXPECT_EQ(loaded.title, "Valley");
}

TEST(MainMenu, UnwritableSaveSaysSo) {
  std::string dir = test::MakeTempDir("d");
  SaveSample(dir, "ONE", "Valley");
  fs::create_directory(dir + "/DIR.MVT");  // a folder where the file should go
  ProgramRun run = RunScript(dir, "L Esc \"ONE\" Enter S Esc \"DIR\" Enter Y Enter E", true);
  EXPECT_EQ(run.status, 0);
  const Logged* message = Find(run.log, "Can't write to file!");
  ASSERT_TRUE(message);
  EXPECT_EQ(message->y, 270);
  // The menu after the failed save still knows the level as ONE.
  EXPECT_EQ(CountText(run.log, "File Name: ONE"), 2);
  EXPECT_FALSE(Find(run.log, "File Name: DIR"));
}

// Flows that need unsaved changes: the editor sets the flag, so these drive
// the menu directly on a game whose flag is set.
struct MenuRun {
  explicit MenuRun(const std::string& keys) : h(keys) {
    h.screen.textLog = [&log = log](const std::string& line) { log << line; };
    SetUpProgram(h.game, true, 1);
    h.game.dataDir = test::MakeTempDir("d");
    h.game.programFlags |= kUnsavedChanges;
  }
  int Run() {
    try {
      MainMenu(h.game, h.editor);
      return 0;
    } catch (const ProgramExit& e) {
      return e.status;
    }
  }
  std::vector<Logged> Log() const { return ParseLog(log.str()); }
  Harness h;
  std::ostringstream log;
};

TEST(MainMenu, ExitWithUnsavedChangesAsks) {
  MenuRun no("E N");  // No: back to the menu, where the script runs out
  EXPECT_EQ(no.Run(), 3);
  auto log = no.Log();
  EXPECT_EQ(CountText(log, "CREATE/EDIT WORLD"), 2);
  const Logged* question = Find(log, "Exit without saving ?");
  ASSERT_TRUE(question);
  EXPECT_EQ(question->x, 200);
  EXPECT_EQ(question->y, 230);
  const Logged* unsaved = Find(log, "Changes have not been saved.");
  ASSERT_TRUE(unsaved);
  EXPECT_EQ(unsaved->mode, 3);

  MenuRun yes("E Y");
  EXPECT_EQ(yes.Run(), 0);
}

TEST(MainMenu, EraseQuestionAndAFailedLoadKeepTheOldLevel) {
  MenuRun run("L N L Y Esc \"MISSING\" Enter Enter L Y Enter");
  SaveSample(run.h.game.dataDir, "LEVEL1", "Fresh");
  run.h.game.level = SampleLevel("Mine");
  run.h.game.fileName = "MINE";
  // No cancels; Yes then a missing file keeps everything; the third try,
  // offered MINE, fails too; the script then runs out at the menu.
  EXPECT_EQ(run.Run(), 3);
  auto log = run.Log();
  EXPECT_EQ(CountText(log, "Erase the level in memory ?"), 3);
  EXPECT_EQ(Find(log, "Erase the level in memory ?")->y, 210);
  EXPECT_EQ(CountText(log, "Enter filename to load:"), 2);
  EXPECT_EQ(run.h.game.level, SampleLevel("Mine"));
  EXPECT_EQ(run.h.game.fileName, "MINE");
  EXPECT_TRUE(run.h.game.programFlags & kUnsavedChanges);
}

TEST(MainMenu, StatusPanelWidthFollowsTheTitle) {
  // The player panel's heading box spans 320 - h .. 320 + h: check its
  // black fill at the ends for titles of 5 and 30 characters.
  struct Case {
    std::string title;
    bool editor;
    int h;
  };
  for (const Case& c : {Case{"Short", false, 64}, Case{std::string(30, 'x'), false, 156}, Case{"Short", true, 116},
                        Case{std::string(30, 'x'), true, 172}}) {
    Harness h("");
    SetUpProgram(h.game, c.editor, 1);
    h.game.level.title = c.title;
    h.game.fileName = "NAMED";
    try {
      MainMenu(h.game, h.editor);
    } catch (const ProgramExit&) {
    }
    int y = c.editor ? 395 : 418;
    EXPECT_EQ(h.display.Pixel(320 - c.h + 1, y), 0) << c.title.size() << " " << c.editor;
    EXPECT_EQ(h.display.Pixel(320 + c.h - 1, y), 0);
    EXPECT_EQ(h.display.Pixel(320 - c.h - 2, y), 7);  // the outer panel's face
    EXPECT_EQ(h.display.Pixel(320 + c.h + 2, y), 7);
  }
}

}  // namespace
}  // namespace morv
