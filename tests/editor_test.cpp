// The World Builder driven the way a designer drives it: the real program in
// editor mode on a key script, then the text log, the screen and the world
// saved from the menu, read back with the level tool.
#include "editor/editor.h"
#include "editor/cursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "image_compare.h"
#include "shell/program.h"
#include "shell/startup.h"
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
// START.MVT and loaded first; keys then begin at the menu. "DIR/" in the
// keys stands for the session's folder.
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
  script += keys;
  for (size_t at; (at = script.find("DIR/")) != std::string::npos;) script.replace(at, 4, session.dir + "/");
  test::WriteText(session.dir + "/keys.txt", script);
  session.status = RunProgram({"--script", session.dir + "/keys.txt", "--text-log", session.dir + "/log.txt",
                               "--data-dir", session.dir, "--seed", "3", "/EDITOR"},
                              Backend{});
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

  // Delete on the start gives back the very picture from before "*": no
  // pixel of the ball image is left.
  Session painted = RunEditor("C shot DIR/before.png * Del shot DIR/after.png Esc");
  EXPECT_TRUE(test::ReadText(painted.dir + "/after.png") == test::ReadText(painted.dir + "/before.png"));

  // A start placed in one visit is forgotten when the next one opens a
  // level without a start: F2 asks for "*". The start was a change, so the
  // load asks first.
  Session reloaded = RunEditor("C * Esc L Y Esc \"START\" Enter C F2 Enter Esc", TextLevel({}, "title: No start\n"));
  EXPECT_EQ(CountText(reloaded.log, "Press * and set the initial position."), 1);
}

// The menu's status line after the return from the editor, before any
// save: true for "Changes have not been saved.".
bool UnsavedAtTheEnd(const std::vector<Logged>& log) {
  bool unsaved = false;
  for (const Logged& l : log) {
    if (l.text == "Enter filename to save:") break;
    if (l.text == "Changes have not been saved.") unsaved = true;
    if (l.text == "Level has not been modified.") unsaved = false;
  }
  return unsaved;
}

// How often text was drawn at (x, y).
int CountAt(const std::vector<Logged>& log, const std::string& text, int x, int y) {
  return static_cast<int>(
      std::count_if(log.begin(), log.end(), [&](const Logged& l) { return l.text == text && l.x == x && l.y == y; }));
}

TEST(Editor, SettingsDialogsKeepTheirBoundsAndTheChangeFlag) {
  // Each dialog is opened once, on a level whose start is at the cursor,
  // then the level is saved from the menu.
  struct Case {
    const char* what;
    std::string keys;
    bool unsaved;
    std::function<void(const Level&, const Session&)> check;
  };
  const Case cases[] = {
      {"gravity 28 refused, 27 taken", "F4 G Esc \"28\" Enter Esc \"27\" Enter", true,
       [](const Level& l, const Session& s) {
         EXPECT_EQ(l.fallLimit, 27);
         const Logged* prompt = Find(s.log, "Enter gravity ( < 28 ):");
         ASSERT_TRUE(prompt);
         EXPECT_EQ(prompt->x, 20);
         EXPECT_EQ(prompt->y, 10);
         // Typed once, then shown again by the field that opened again.
         EXPECT_EQ(CountAt(s.log, "28", 207, 11), 2);
       }},
      {"an empty gravity field is 0", "F4 G Esc Enter", true,
       [](const Level& l, const Session&) { EXPECT_EQ(l.fallLimit, 0); }},
      {"the same gravity again", "F4 G Enter", false,
       [](const Level& l, const Session&) { EXPECT_EQ(l.fallLimit, 10); }},
      {"bridge stock 256 refused, 255 taken", "F5 B B Enter Esc \"256\" Enter Esc \"255\" Enter", true,
       [](const Level& l, const Session& s) {
         EXPECT_EQ(l.commandStock[3], 255);
         EXPECT_EQ(l.commandStock[2], 100);
         std::string prompt = "Enter new number of Bridge commands ( < 256 ):";
         EXPECT_TRUE(Find(s.log, prompt));
         EXPECT_EQ(CountAt(s.log, "256", 8 * static_cast<int>(prompt.size()) + 27, 11), 2);
       }},
      {"antigravity stock", "F5 A Esc \"7\" Enter", true,
       [](const Level& l, const Session& s) {
         EXPECT_EQ(l.commandStock[1], 7);
         EXPECT_TRUE(Find(s.log, "Enter new number of Anti Gravity commands ( < 256 ):"));
       }},
      {"time penalty 101 refused, 100 taken", "F8 T Esc \"101\" Enter Esc \"100\" Enter", true,
       [](const Level& l, const Session& s) {
         EXPECT_EQ(l.timeCost, 100);
         const Logged* prompt = Find(s.log, "Time penalty =");
         ASSERT_TRUE(prompt);
         EXPECT_EQ(CountAt(s.log, "101", 8 * 14 + 27, 11), 2);
       }},
      {"barricade penalty", "F8 B Enter Esc \"0\" Enter", true,
       [](const Level& l, const Session& s) {
         EXPECT_EQ(l.commandCost[2], 0);
         EXPECT_TRUE(Find(s.log, "Barricade penalty ="));
       }},
      {"horizontal direction", "F4 D H L", true,
       [](const Level& l, const Session&) { EXPECT_EQ(l.horizontalDirection, -1); }},
      // The row opens on the current direction, so Enter keeps it.
      {"the same vertical direction", "F4 D V Enter", false,
       [](const Level& l, const Session&) { EXPECT_EQ(l.verticalDirection, 1); }},
      {"vertical direction", "F4 D V U", true,
       [](const Level& l, const Session&) { EXPECT_EQ(l.verticalDirection, -1); }},
      {"a title", "F6 Esc \"Deep Pit\" Enter", true,
       [](const Level& l, const Session& s) {
         EXPECT_EQ(l.title, "Deep Pit");
         const Logged* prompt = Find(s.log, "Enter Level Title:");
         ASSERT_TRUE(prompt);
         EXPECT_EQ(prompt->x, 20);
       }},
      {"the same title again", "F6 Esc \"Old Title\" Enter", false,
       [](const Level& l, const Session&) { EXPECT_EQ(l.title, "Old Title"); }},
      {"the initial square picked with Enter", "F10 Right Right Down Enter Enter", true,
       [](const Level& l, const Session& s) {
         EXPECT_EQ(l.initialSquare, (Cell{23, 16}));
         EXPECT_TRUE(Find(s.log, "Select the square to start with."));
         EXPECT_TRUE(Find(s.log, "22,15"));  // PickCell's read-out
         EXPECT_TRUE(Find(s.log, "The initial square has been changed."));
       }},
      {"the same initial square", "F10 Enter Enter", false,
       [](const Level& l, const Session& s) {
         EXPECT_EQ(l.initialSquare, (Cell{21, 15}));
         EXPECT_TRUE(Find(s.log, "The initial square has been changed."));
       }},
      {"the initial square cancelled", "F10 Right Esc", false,
       [](const Level& l, const Session& s) {
         EXPECT_EQ(l.initialSquare, (Cell{21, 15}));
         EXPECT_FALSE(Find(s.log, "The initial square has been changed."));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s = RunEditor("C " + c.keys + " Esc " + SaveAs("OUT"), TextLevel(Row15("*"), "title: Old Title\n"));
    EXPECT_EQ(UnsavedAtTheEnd(s.log), c.unsaved);
    c.check(s.Saved("OUT"), s);
  }
}

TEST(Editor, BallStartIsAChangeWhenTheLevelDiffersAfterwards) {
  struct Case {
    const char* what;
    std::string keys;
    std::vector<std::string> rows;
    bool unsaved;
  };
  const Case cases[] = {
      {"on a block, which it erases", "C *", Row15("B"), true},
      {"on the start itself", "C *", Row15("*"), false},
      {"on another cell", "C Right *", Row15("*"), true},
      {"where there was no start", "C *", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Leaving the editor, the menu tells; EXIT then asks only about a change.
    Session s = RunEditor(c.keys + " Esc E", TextLevel(c.rows));
    EXPECT_EQ(UnsavedAtTheEnd(s.log), c.unsaved);
    EXPECT_EQ(Find(s.log, "Exit without saving ?") != nullptr, c.unsaved);
  }
}

TEST(Editor, InitialSquareMovesTheCursorOrPutsItBack) {
  // After F10 the next "B" lands on the picked square, or after Esc on the
  // cell the cursor had.
  Session picked = RunEditor("C * Left F10 Up Enter Enter B Esc " + SaveAs("OUT"));
  EXPECT_EQ(picked.Saved("OUT").At(21, 14), 'B');
  Session cancelled = RunEditor("C * Left F10 Up Up Esc B Esc " + SaveAs("OUT"));
  Level level = cancelled.Saved("OUT");
  EXPECT_EQ(level.At(20, 15), 'B');
  EXPECT_EQ(level.At(21, 13), ' ');
}

// Cells (21, 15) to (27, 15) of a level, as tile characters.
std::string CursorRow(const Level& level) {
  std::string row;
  for (int x = 21; x <= 27; ++x) row += level.At(x, 15);
  return row;
}

TEST(Editor, StickRepeatsItsKeyAndEndsQuietlyOrWithItsMessages) {
  struct Case {
    const char* keys;
    const char* row;      // (21..27, 15) afterwards
    const char* message;  // "" = none of the two messages
  };
  const Case cases[] = {
      // The first block is placed when the key is chosen.
      {"K B Right Right Right Right Right", "BBBBBB ", ""},
      {"K B Right W Right", "BWW    ", ""},
      // Esc turns STICK off and places nothing; the editor stays open.
      {"K B Esc Right M", "BM     ", ""},
      {"B Right B Right B K Del Left Left", "       ", ""},
      {"K Esc Right M", " M     ", ""},
      {"K Right Enter Right M", " M     ", "The key pressed wasn't valid."},
      {"K B K Enter Right M", "BM     ", "Sticked key has been cleared."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // The first Esc ends STICK where it is still on; at the menu an Esc does
    // nothing.
    Session s =
        RunEditor(std::string("C Up * Down ") + c.keys + " Esc Esc " + SaveAs("OUT"), TextLevel({}, "title: Stick\n"));
    EXPECT_EQ(CursorRow(s.Saved("OUT")), std::string(c.row));
    for (const char* message : {"The key pressed wasn't valid.", "Sticked key has been cleared."}) {
      const Logged* shown = Find(s.log, message);
      EXPECT_EQ(shown != nullptr, std::string(c.message) == message) << message;
      if (shown) {
        EXPECT_EQ(shown->x, 20);
        EXPECT_EQ(shown->y, 10);
        EXPECT_EQ(CountAt(s.log, "Ok", 263, 11), 1);  // the button at x 255
      }
    }
  }
  // Only the Esc that ends STICK was pressed: nothing changed.
  Session quiet = RunEditor("C K Esc Esc " + SaveAs("OUT"), TextLevel({}, "title: Quiet\n"));
  EXPECT_FALSE(UnsavedAtTheEnd(quiet.log));
}

TEST(Editor, CursorStepsInEightDirectionsAndRefusesWholeStepsAtTheBorder) {
  // Up to row 2, where Home and PgUp do nothing at all, not even the
  // column's half of the step; then Left, and a block.
  std::string toTop;
  for (int i = 0; i < 13; ++i) toTop += "Up ";
  Session top = RunEditor("C * " + toTop + "Home PgUp Left B End B Esc " + SaveAs("OUT"));
  Level level = top.Saved("OUT");
  EXPECT_EQ(level.At(20, 2), 'B');
  EXPECT_EQ(level.At(19, 3), 'B');
  EXPECT_TRUE(Find(top.log, "19, 1"));
  // Down the diagonal to the bottom row, then right to the corner, where
  // PgDn, Right and Down are refused.
  std::string toCorner;
  for (int i = 0; i < 14; ++i) toCorner += "PgDn ";
  for (int i = 0; i < 7; ++i) toCorner += "Right ";
  Session corner = RunEditor("C * " + toCorner + "PgDn Down B Home B PgUp PgUp B Esc " + SaveAs("OUT"));
  level = corner.Saved("OUT");
  EXPECT_EQ(level.At(41, 29), 'B');
  EXPECT_EQ(level.At(40, 28), 'B');
  EXPECT_EQ(level.At(41, 27), 'B');  // the second PgUp would leave by the right
  EXPECT_TRUE(Find(corner.log, "40,28"));
}

TEST(Editor, NewLevelAsksFirstAndThenClearsEverything) {
  const std::string busy = TextLevel(Row15("BW<"),
                                     "title: Busy\nfall-limit: 3\nstock: 1 2 3\ncost: 4 5 6\n"
                                     "time-cost: 7\nhorizontal: left\ninitial-square: 5 6\n");
  Level before;
  std::string error;
  ASSERT_TRUE(ParseTextLevel(busy, before, error)) << error;

  // No keeps everything; the question has no prefix while nothing changed.
  Session no = RunEditor("C F3 N Up * Esc " + SaveAs("OUT"), busy);
  const Logged* question = Find(no.log, "Do you want to create new level ?");
  ASSERT_TRUE(question);
  EXPECT_EQ(question->x, 20);
  EXPECT_EQ(question->y, 5);
  EXPECT_EQ(question->mode, 1);
  Level kept = no.Saved("OUT");
  kept.ballStart = {};
  EXPECT_EQ(kept, before);

  // Yes after a change: "NOT SAVED! ", then an empty interior with the
  // defaults, no file name, no title and nothing unsaved.
  Session yes = RunEditor("C M F3 Y Esc", busy);
  question = Find(yes.log, "NOT SAVED! Do you want to create new level ?");
  ASSERT_TRUE(question);
  // The buttons' row is centred on 8 x 44 + 60 = 412.
  const Logged* yesButton = Find(yes.log, "Yes");
  ASSERT_TRUE(yesButton);
  EXPECT_LT(yesButton->x, 412);
  EXPECT_GT(Find(yes.log, "No")->x, 412);
  EXPECT_FALSE(UnsavedAtTheEnd(yes.log));
  EXPECT_EQ(CountText(yes.log, "No filename associated."), 2);  // before the load and after the editor
  EXPECT_TRUE(Find(yes.log, "Level has not been titled."));

  // The new level itself, saved after a start is placed.
  Session saved = RunEditor("C M F3 Y * Esc " + SaveAs("NEW"), busy);
  Level fresh;
  fresh.ballStart = {21, 15};
  EXPECT_EQ(saved.Saved("NEW"), fresh);
}

TEST(Editor, KeyChartClosesWithTheBoardAsItWas) {
  // A board with tiles, the ball image on a valve, STICK on.
  Session s = RunEditor(
      "C Right Right * Left K M Left shot DIR/before.png F1 shot DIR/chart.png Enter "
      "shot DIR/after.png Right Esc Esc " +
          SaveAs("OUT"),
      TextLevel(Row15("BW<T"), "title: Chart\n"));
  EXPECT_TRUE(test::PngMatchesGolden(s.dir + "/chart.png", "editor-key-chart"));
  // Soil and bridges are drawn with random grains; this board has none, so
  // the redraw gives back every pixel.
  EXPECT_TRUE(test::ReadText(s.dir + "/after.png") == test::ReadText(s.dir + "/before.png"));
  // STICK went off with the chart: the Right after it placed nothing.
  EXPECT_EQ(CursorRow(s.Saved("OUT")), "MM<T   ");
}

// A short course for test runs: the ball starts at (21, 15) on a floor, digs
// through soil, pushes a block and runs to the wall at the right.
const std::string kCourse = TextLevel({"", "", "", "", "", "", "", "", "", "", "", "", "",
                                       std::string(19, ' ') + "* S  B     W", std::string(19, ' ') + "WWWWWWWWWWWWW"},
                                      "title: Course\ninitial-square: 30 10\n");

TEST(Editor, TestRunLeavesTheLevelAsItWasAndTheCursorOnTheMiddle) {
  Level course;
  std::string error;
  ASSERT_TRUE(ParseTextLevel(kCourse, course, error)) << error;
  // Move the cursor away, run the ball for a while, place a barricade from
  // the stock on the way (the marker starts on the initial square), end the
  // run with Esc and, once its message shows, close it with Enter; then
  // "Up B" shows where the cursor is.
  Session s = RunEditor("C Left Left F2 wait 1 2 wait 1 Esc wait 1 Enter Up B Esc " + SaveAs("OUT"), kCourse);
  Level saved = s.Saved("OUT");
  Level expected = course;
  expected.Set(21, 14, 'B');
  EXPECT_EQ(saved, expected);
  EXPECT_TRUE(Find(s.log, "099"));  // the run's status bar counted the barricade
  EXPECT_EQ(saved.commandStock[2], 100);
  // The read-out shown last before leaving is the cell above the middle.
  std::string lastReadout;
  for (const Logged& l : s.log)
    if (l.x == 480 && l.y == 8) lastReadout = l.text;
  EXPECT_EQ(lastReadout, "20,13");
  // The run changed nothing of what the menu knows.
  EXPECT_TRUE(UnsavedAtTheEnd(s.log));
}

TEST(Editor, PickCellKeepsTheBlockInsideAndLeavesTheCursor) {
  struct Case {
    std::string keys;
    int w, h;
    Cell picked;
    bool cancelled;
  };
  std::string far;
  for (int i = 0; i < 30; ++i) far += "Right Down ";
  const Case cases[] = {
      {far + "Enter", 10, 0, {31, 29}, false},
      {far + "Enter", 0, 5, {41, 24}, false},
      {"Left Left Up Enter", 0, 0, {19, 14}, false},
      // Diagonal keys do not move it; Esc gives the cursor cell.
      {"Home PgDn Right Esc", 0, 0, {21, 15}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    test::Harness h(c.keys);
    SetUpProgram(h.game, true, 1);
    h.game.board.DrawBoard();
    h.game.board.MoveMarker(21, 15);
    Display before = h.display;
    PickedCell picked = PickCell(h.game, c.w, c.h);
    EXPECT_EQ(picked.cell, c.picked);
    EXPECT_EQ(picked.cancelled, c.cancelled);
    // Only the cursor's marker is left, where it was.
    EXPECT_EQ(h.game.board.mx, 21);
    EXPECT_EQ(h.game.board.my, 15);
    for (int y = 32; y < 480; y += 16)
      for (int x = 0; x < 640; x += 16) ASSERT_EQ(h.display.Pixel(x + 8, y + 8), before.Pixel(x + 8, y + 8));
  }
}

TEST(Rescue, ThatCannotBeWrittenEndsWithStatusSix) {
  std::string dir = test::MakeTempDir("d");
  for (int n = 1; n <= 99; ++n) test::WriteText(dir + "/RESCUE" + std::to_string(n) + ".HS", "");
  test::WriteText(dir + "/keys.txt", "C B close");
  std::string console;
  EXPECT_EQ(test::RunGame("/EDITOR --script " + dir + "/keys.txt --data-dir " + dir, &console), 6);
  EXPECT_NE(console.find("could not be kept in " + dir), std::string::npos) << console;
  // Nothing to keep: the close ends with 0 as before.
  test::WriteText(dir + "/keys.txt", "C close");
  EXPECT_EQ(test::RunGame("/EDITOR --script " + dir + "/keys.txt --data-dir " + dir), 0);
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
      {"after * erased a block", "C * close", TextLevel(Row15("B")), "RESCUE1", ' ', {21, 15}},
      {"after * on the start itself", "C * close", kStartOnCursor, "", ' ', {0, 0}},
      {"after New Level", "C B F3 Y close", "", "", ' ', {0, 0}},
      // Flipped once, then closed while the flip buttons wait.
      {"inside the area tools", "C F7 Right Enter Left Enter L close", TextLevel(Row15("TB")), "RESCUE1", 'B', {0, 0}},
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

TEST(Rescue, DuringATestRunKeepsTheLevelFromBeforeTheRun) {
  Level course;
  std::string error;
  ASSERT_TRUE(ParseTextLevel(kCourse, course, error)) << error;
  // A block above the start, then the window closes while the ball runs
  // and a barricade from the stock stands on the board.
  Session s = RunEditor("C Up B Down F2 wait 1 2 wait 0.5 close", kCourse);
  EXPECT_EQ(s.status, 0);
  Level expected = course;
  expected.Set(21, 14, 'B');
  EXPECT_EQ(s.Saved("RESCUE1"), expected);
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
