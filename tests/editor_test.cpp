// The World Builder driven the way a designer drives it: the real program in
// editor mode on a key script, then the text log, the screen and the world
// saved from the menu, read back with the level tool.
#include "editor/editor.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "shell/program.h"
#include "test_support.h"
#include "text_log.h"
#include "world/text_level.h"
#include "world/world_file.h"

namespace morv {
namespace {

using test::CountText;
using test::Find;
using test::Logged;

// A text level with every setting at its default and the given grid rows
// (starting at row 2) above an otherwise empty interior.
std::string TextLevel(const std::vector<std::string>& rows, const std::string& header = "") {
  std::string text = header + "grid:\n";
  for (int row = 0; row < 28; ++row) {
    std::string line = row < static_cast<int>(rows.size()) ? rows[row] : "";
    text += line + std::string(40 - line.size(), ' ') + "\n";
  }
  return text;
}

struct Session {
  int status;
  std::vector<Logged> log;
  std::string dir;

  // The world saved as name, decoded by the level tool and read back.
  Level Saved(const std::string& name) const {
    std::string text, error;
    EXPECT_EQ(test::RunLevelTool("decode " + dir + "/" + name + ".MVT", &text), 0) << name;
    Level level;
    EXPECT_TRUE(ParseTextLevel(text, level, error)) << error;
    return level;
  }
};

// Runs the program in editor mode. With a start level, it is written as
// START.MVT and loaded first; keys then begin at the menu.
Session RunEditor(const std::string& keys, const std::string& startLevel = "") {
  Session session;
  session.dir = test::MakeTempDir("d");
  std::string script;
  if (!startLevel.empty()) {
    Level level;
    std::string error;
    EXPECT_TRUE(ParseTextLevel(startLevel, level, error)) << error;
    std::int16_t flags = 0;
    Random random(1);
    EXPECT_EQ(SaveWorld(level, flags, random, session.dir + "/START.MVT", true), 0);
    script = "L Esc \"START\" Enter ";
  }
  test::WriteText(session.dir + "/keys.txt", script + keys);
  session.status = RunProgram({"--script", session.dir + "/keys.txt", "--text-log", session.dir + "/log.txt",
                               "--data-dir", session.dir, "--seed", "3", "/EDITOR"},
                              nullptr);
  session.log = test::ParseLog(test::ReadText(session.dir + "/log.txt"));
  return session;
}

// "C" opens the World Builder; Esc leaves it; "S" saves under a new name.
std::string SaveAs(const std::string& name) { return "S Esc \"" + name + "\" Enter "; }

TEST(Editor, TilesStickAndTheBallStartAlongAPath) {
  // From the cursor's cell (21, 15): a block, STICK on soil for three cells,
  // Esc (STICK off, the editor stays), the two valve keys without Shift, an
  // antigravity command, and the ball's start up to the left.
  Session s = RunEditor("C B Right K S Right Right Esc Right , Right . Right 1 Home * Esc " + SaveAs("OUT"));
  EXPECT_EQ(s.status, 3);
  Level level = s.Saved("OUT");
  std::string row;
  for (int x = 21; x <= 27; ++x) row += level.At(x, 15);
  EXPECT_EQ(row, std::string("BSSS<>") + tile::kAntigravity);
  EXPECT_EQ(level.commandStock[1], 100);  // placed by the editor, not from the stock
  EXPECT_EQ(level.ballStart, (Cell{26, 14}));
  const Logged* prompt = Find(s.log, "Press a command key to stick to.");
  ASSERT_TRUE(prompt);
  EXPECT_EQ(prompt->x, 20);
  EXPECT_EQ(prompt->y, 10);
  EXPECT_EQ(prompt->mode, 3);
  // The read-out followed the cursor: 21,15 is shown as 20,14.
  EXPECT_TRUE(Find(s.log, "20,14"));
  EXPECT_TRUE(Find(s.log, "25,13"));
}

// Row 15 of a level, with the given text from column 21 on.
std::vector<std::string> Row15(const std::string& fromColumn21) {
  std::vector<std::string> rows(13);
  rows.push_back(std::string(19, ' ') + fromColumn21);
  return rows;
}

TEST(Editor, BallStartEmptiesABlockKeepsAValveAndIsDroppedByATile) {
  // "*" on the block at (21, 15) empties it; "*" on the valve to its right
  // keeps the valve and moves the start there.
  Session moved = RunEditor("C * Right * Esc " + SaveAs("OUT"), TextLevel(Row15("B<")));
  Level level = moved.Saved("OUT");
  EXPECT_EQ(level.At(21, 15), tile::kEmpty);
  EXPECT_EQ(level.At(22, 15), tile::kValveLeft);
  EXPECT_EQ(level.ballStart, (Cell{22, 15}));

  // A space on the start drops it: F2 asks for "*", and after the editor
  // the menu refuses to save a level without a start.
  Session dropped = RunEditor("C * Space F2 Enter Esc S Enter", TextLevel({}, "title: Drop the start\n"));
  EXPECT_EQ(dropped.status, 3);
  const Logged* ask = Find(dropped.log, "Press * and set the initial position.");
  ASSERT_TRUE(ask);
  EXPECT_EQ(ask->x, 20);
  EXPECT_EQ(ask->y, 5);
  EXPECT_TRUE(Find(dropped.log, "Initial coordinates not set!"));
}

}  // namespace
}  // namespace morv

namespace morv {
namespace {

// Row 15 with a ball start marker at column 21: the loaded level has its
// start on the cursor's first cell.
const std::string kStartOnCursor = TextLevel(Row15("*"), "title: Rescue me\n");

TEST(Rescue, ClosingTheWindowKeepsUnsavedWorkInANewFile) {
  struct Case {
    const char* what;
    std::string keys;
    std::string startLevel;
    std::string rescue;  // "" = no rescue file
    char atCursor;       // the tile expected at (21, 15)
    Cell ballStart;
  };
  const Case cases[] = {
      {"in the World Builder", "C B close", "", "RESCUE1", 'B', {0, 0}},
      {"at the menu afterwards", "C B Esc close", "", "RESCUE1", 'B', {0, 0}},
      {"in the menu's load field", "C B Esc L Y close", "", "RESCUE1", 'B', {0, 0}},
      {"with the start placed", "C Right B Left * close", "", "RESCUE1", ' ', {21, 15}},
      // The wall lies on the old start: a start marker would empty it.
      {"with the start overwritten", "C W close", kStartOnCursor, "RESCUE1", 'W', {0, 0}},
      {"after the start was moved", "C B * close", "", "RESCUE1", ' ', {21, 15}},
      {"with nothing changed", "C Right close", kStartOnCursor, "", ' ', {0, 0}},
      {"after New Level", "C B F3 Y close", "", "", ' ', {0, 0}},
  };
  for (const Case& c : cases) {
    Session s = RunEditor(c.keys, c.startLevel);
    EXPECT_EQ(s.status, 0) << c.what;
    if (c.rescue.empty()) {
      EXPECT_FALSE(std::filesystem::exists(s.dir + "/RESCUE1.MVT")) << c.what;
      continue;
    }
    Level rescued = s.Saved(c.rescue);
    EXPECT_EQ(rescued.At(21, 15), c.atCursor) << c.what;
    EXPECT_EQ(rescued.ballStart, c.ballStart) << c.what;
  }
}

TEST(Rescue, NeverReplacesAFileAndSaysWhereItIs) {
  std::string dir = test::MakeTempDir("d");
  test::WriteText(dir + "/RESCUE1.MVT", "an older rescue");
  test::WriteText(dir + "/RESCUE2.HS", "scores of an older RESCUE2");
  test::WriteText(dir + "/keys.txt", "C B close");
  std::string console;
  EXPECT_EQ(test::RunGame("/EDITOR --script " + dir + "/keys.txt --data-dir " + dir, &console), 0);
  EXPECT_EQ(test::ReadText(dir + "/RESCUE1.MVT"), "an older rescue");
  EXPECT_FALSE(std::filesystem::exists(dir + "/RESCUE2.MVT"));
  Level rescued;
  std::int16_t flags = 0;
  ASSERT_EQ(LoadWorld(rescued, flags, dir + "/RESCUE3.MVT"), kLoaded);
  EXPECT_EQ(rescued.At(21, 15), 'B');
  EXPECT_NE(console.find("RESCUE3"), std::string::npos) << console;
  EXPECT_NE(console.find("load RESCUE3"), std::string::npos) << console;
}

}  // namespace
}  // namespace morv
