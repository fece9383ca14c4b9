// Undo and redo in the World Builder, driven as a designer drives them: the
// real program in editor mode on a key script from a loaded level, the
// worlds saved from the menu decoded by the level tool, and the screen after
// an undo or a redo compared with a plain editor that shows the same level.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "image_compare.h"
#include "shell/program.h"
#include "test_support.h"
#include "text_log.h"
#include "world/text_level.h"
#include "world/world_file.h"

namespace morv {
namespace {

using Grid = std::vector<std::string>;  // rows from the cursor's first cell (21, 15) on

// A text level: an empty interior with the rows put in from (21, 15) on and
// the ball start at (2, 2) unless the rows hold one, so it can be saved.
std::string TextLevel(const Grid& rows, const std::string& header = "") {
  std::vector<std::string> grid(28, std::string(40, ' '));
  bool start = false;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    grid[13 + r].replace(19, rows[r].size(), rows[r]);
    start |= rows[r].find_first_of("*,.") != std::string::npos;
  }
  if (!start) grid[0][0] = '*';
  std::string text = header + "grid:\n";
  for (const std::string& row : grid) text += row + "\n";
  return text;
}

// "S" from the menu saves the level under a new name.
std::string SaveAs(const std::string& name) { return " S Esc \"" + name + "\" Enter "; }

struct Session {
  std::string dir;
  int status = -1;
  std::vector<test::Logged> log;

  // The world saved as name, as the level tool decodes it ("" if none).
  std::string Decoded(const std::string& name) const {
    std::string text;
    if (test::RunLevelTool("decode " + dir + "/" + name + ".MVT", &text) != 0) return "";
    return text;
  }
  std::string Path(const std::string& file) const { return dir + "/" + file; }
  // The last editor status the menu showed.
  bool LastShownUnsaved() const {
    for (auto l = log.rbegin(); l != log.rend(); ++l) {
      if (l->text == "Changes have not been saved.") return true;
      if (l->text == "Level has not been modified.") return false;
    }
    ADD_FAILURE() << "no editor status shown";
    return false;
  }
};

// Writes the level as START.MVT in a fresh data folder, loads it from the
// menu and plays the keys in editor mode. "DIR/" in the keys stands for the
// folder.
Session Drive(const std::string& name, const std::string& level, const std::string& keys, bool editor = true) {
  Session s;
  s.dir = test::MakeTempDir(name);
  Level start;
  std::string error;
  EXPECT_TRUE(ParseTextLevel(level, start, error)) << error;
  std::int16_t flags = 0;
  Random random(1);
  EXPECT_EQ(SaveWorld(start, flags, random, s.Path("START.MVT"), true), 0);
  std::string script = "L Esc \"START\" Enter " + keys;
  for (std::size_t at; (at = script.find("DIR/")) != std::string::npos;) script.replace(at, 4, s.dir + "/");
  test::WriteText(s.Path("keys.txt"), script);
  std::vector<std::string> args = {"--script", s.Path("keys.txt"), "--text-log", s.Path("log.txt"), "--data-dir",
                                   s.dir,      "--seed",           "3"};
  if (editor) args.push_back("/EDITOR");
  s.status = RunProgram(args, Backend{});
  s.log = test::ParseLog(test::ReadText(s.Path("log.txt")));
  return s;
}

std::string Repeat(const std::string& keys, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += keys + " ";
  return all;
}

// One step of every kind. The levels hold no soil or bridges, whose grains
// and fringes are drawn at random, so that the pictures compare exactly.
struct StepCase {
  const char* name;
  Grid before;
  std::string step;    // the keys of one step, in the World Builder
  std::string cursor;  // the keys that bring a fresh editor's cursor where the step left it
};

const std::vector<StepCase> kStepCases = {
    {"tile_key", {"M"}, "Right B", "Right"},
    {"command_key", {}, "2", ""},
    {"tile_on_the_start", {"*<"}, "W", ""},
    {"start_moved_onto_a_valve", {"*<"}, "Right *", "Right"},
    {"start_empties_a_block", {"B"}, "*", ""},
    {"move", {"WM", "B<", "1T"}, "F7 Right Down Enter Enter Right Enter", "Right"},
    {"move_carries_the_start", {"W,"}, "F7 Right Enter Enter Down Enter", "Down"},
    {"one_stamp_of_copy", {"W1", "E>"}, "F7 Right Down Enter C Right Right Enter Esc", "Right Right"},
    {"alternate_fill_over_the_start", {"MM*", "MMM"}, "F7 Right Right Down Enter F Enter W Space Enter", ""},
    {"rectangle", {"TTT", "TTT", "TTT"}, "F7 Right Right Down Down Enter R 3", ""},
    {"one_flip", {"<M>", ".T1", "E 2"}, "F7 Right Right Down Down Enter Left Enter Enter D", ""},
    {"flood_fill", {"WWWWW", "W   W", "W WWW", "W W *"}, "Down Right F9 B", "Down Right"},
    {"flood_fill_of_nearly_every_cell", {"W W", " T "}, "Down F9 3", "Down"},
    {"direction", {}, "F4 D H L", ""},
    {"gravity", {}, "F4 G Esc \"3\" Enter", ""},
    {"stock", {}, "F5 A Esc \"7\" Enter", ""},
    {"title", {}, "F6 Esc \"New name\" Enter", ""},
    {"penalty", {}, "F8 T Esc \"9\" Enter", ""},
    {"initial_square", {}, "F10 Right Right Down Enter Enter", "Right Right Down"},
    // STICK on the metal already there changes nothing; the drag from (22, 15)
    // to (25, 16) lays metal on every cell it crosses, as one step.
    {"mouse_drag",
     {"M"},
     "K M press 328 248 move 360 248 move 376 264 release 376 264 Esc",
     "Right Right Right Right Down"},
};

void PrintTo(const StepCase& c, std::ostream* out) { *out << c.name; }

class EveryStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(EveryStep, IsUndoneAndRedone) {
  const StepCase& c = GetParam();
  const std::string level = TextLevel(c.before, "title: Before\n");
  // The step undone, the level saved, and the step redone in a second visit
  // of the editor; the window closed then keeps the redone level as a rescue
  // file (the step may have dropped the start, so it could not be saved).
  Session s = Drive(c.name, level,
                    "C " + c.step + " Ctrl+Z shot DIR/undone.png Esc" + SaveAs("UNDONE") + "C " + c.cursor +
                        " Ctrl+Y shot DIR/redone.png close");
  // A plain editor on the level before the step; the step alone.
  Session plain =
      Drive(c.name + std::string("_plain"), level, "C " + c.cursor + " shot DIR/before.png Esc C " + c.step + " close");
  const std::string before = plain.Decoded("START"), after = plain.Decoded("RESCUE1");
  ASSERT_NE(after, "") << "the step changed nothing";
  EXPECT_EQ(s.Decoded("UNDONE"), before);
  EXPECT_EQ(s.Decoded("RESCUE1"), after);
  EXPECT_TRUE(test::PngMatchesPicture(s.Path("undone.png"), plain.Path("before.png")));
  // A plain editor on the level after it.
  Session shown = Drive(c.name + std::string("_after"), after, "C " + c.cursor + " shot DIR/after.png");
  EXPECT_TRUE(test::PngMatchesPicture(s.Path("redone.png"), shown.Path("after.png")));
}

INSTANTIATE_TEST_SUITE_P(EditHistory, EveryStep, ::testing::ValuesIn(kStepCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Row 15 of a decoded level from the cursor's first cell (21, 15) on.
std::string Row15(const std::string& decoded) {
  std::size_t grid = decoded.find("grid:\n");
  return grid == std::string::npos ? "" : decoded.substr(grid + 6 + 13 * 41 + 19, 21);
}

// The metal cells from (21, 15) to the right.
int MetalRun(const std::string& decoded) {
  const std::string row = Row15(decoded);
  return static_cast<int>(std::min(row.find_first_not_of('M'), row.size()));
}

TEST(EditHistory, AStickRunIsOneStepPerCell) {
  // STICK lays metal on all 21 cells to the right edge; each undo takes one
  // back, the last cell first, and one more finds nothing to undo.
  const int cells = 21;
  std::string keys = "C K M " + Repeat("Right", cells - 1) + "Esc";
  for (int i = 1; i <= cells + 1; ++i) keys += " Ctrl+Z Esc" + SaveAs("U" + std::to_string(i)) + "C";
  Session s = Drive("stick_run", TextLevel({}), keys + " Esc");
  for (int i = 1; i <= cells + 1; ++i)
    EXPECT_EQ(MetalRun(s.Decoded("U" + std::to_string(i))), std::max(cells - i, 0)) << i;
  EXPECT_EQ(s.Decoded("U" + std::to_string(cells + 1)), s.Decoded("START"));
}

TEST(EditHistory, NewLevelIsUndoneAndRedone) {
  // New Level takes the start away, so the level it made cannot be saved:
  // the redone picture is compared with a fresh editor on the start-up level.
  Session s = Drive("new_level", TextLevel({"MB1"}, "title: Old\n"),
                    "C Right F3 Y Ctrl+Z shot DIR/undone.png Ctrl+Y shot DIR/redone.png Ctrl+Z Esc" + SaveAs("BACK"));
  EXPECT_EQ(s.Decoded("BACK"), s.Decoded("START"));
  Session plain = Drive("new_level_plain", TextLevel({"MB1"}, "title: Old\n"), "C Right shot DIR/before.png");
  EXPECT_TRUE(test::PngMatchesPicture(s.Path("undone.png"), plain.Path("before.png")));
  test::WriteText(plain.Path("fresh.keys"), "C Right shot " + plain.Path("fresh.png"));
  test::RunGame("/EDITOR --script " + plain.Path("fresh.keys") + " --data-dir " + plain.dir);
  EXPECT_TRUE(test::PngMatchesPicture(s.Path("redone.png"), plain.Path("fresh.png")));
}

TEST(EditHistory, UndoKeepsTheCursorAndStick) {
  // The undo takes the metal off (23, 15) under the cursor; STICK stays on,
  // so the next step lays metal on (24, 15).
  Session s = Drive("stick_stays", TextLevel({}), "C K M Right Right Ctrl+Z Right Esc Esc" + SaveAs("OUT"));
  EXPECT_EQ(Row15(s.Decoded("OUT")).substr(0, 5), "MM M ");
}

TEST(EditHistory, AThousandStepsAndAThousandUndos) {
  // Each key puts another tile on the cursor cell, moving on every fourth,
  // so every key is a step. 1000 undos give back the loaded level; after
  // 1001 steps the first is beyond reach.
  auto steps = [](int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += std::string(i % 4 == 0 && i > 0 ? "Right " : "") + "BMWV"[i % 4] + " ";
    return keys;
  };
  const std::string level = TextLevel({"T"});
  Session s = Drive("thousand", level,
                    "C " + steps(1000) + Repeat("Ctrl+Z", 1001) + "Esc" + SaveAs("BACK") + "C " + steps(1001) +
                        Repeat("Ctrl+Z", 1001) + "Esc" + SaveAs("FIRST"));
  EXPECT_EQ(s.Decoded("BACK"), s.Decoded("START"));
  Session first = Drive("thousand_first", level, "C B Esc" + SaveAs("FIRST"));
  EXPECT_EQ(s.Decoded("FIRST"), first.Decoded("FIRST"));
}

TEST(EditHistory, ANewStepDropsTheRedo) {
  Session s = Drive("drop_redo", TextLevel({}), "C B Right M Ctrl+Z W Ctrl+Y Esc" + SaveAs("OUT"));
  EXPECT_EQ(Row15(s.Decoded("OUT")).substr(0, 3), "BW ");
}

TEST(EditHistory, NothingChangedIsNoStep) {
  // After the block, the same tile again, the start where it is, cancelled
  // tools, a test run and the key chart change nothing: the one undo takes
  // the block back.
  Session s = Drive("no_step", TextLevel({"M", "*"}),
                    "C B B Down * F7 Esc F9 Esc F2 wait 3 Enter F1 Enter Ctrl+Z Esc" + SaveAs("OUT"));
  EXPECT_EQ(s.Decoded("OUT"), s.Decoded("START"));
}

TEST(EditHistory, UnsavedChangesFollowsTheSavedLevel) {
  struct Case {
    const char* what;
    std::string keys;
    bool unsaved;
  };
  const Case cases[] = {
      {"every step undone", "C B M Ctrl+Z Ctrl+Z Esc", false},
      {"undone and redone", "C B Ctrl+Z Ctrl+Y Esc", true},
      {"undone to before a save", "C B Esc" + SaveAs("OUT") + "C Ctrl+Z Esc", true},
      {"back to the save", "C B Esc" + SaveAs("OUT") + "C M Ctrl+Z Esc", false},
      // Undoing New Level gives back the loaded level with its file name,
      // unmodified, or with the change made before it.
      {"a new level undone", "C F3 Y Ctrl+Z Esc", false},
      {"a new level undone after a change", "C B F3 Y Ctrl+Z Esc", true},
      {"a new level redone", "C F3 Y Ctrl+Z Ctrl+Y Esc", false},
  };
  for (const Case& c : cases) {
    Session s = Drive("flag", TextLevel({}), c.keys);
    EXPECT_EQ(s.LastShownUnsaved(), c.unsaved) << c.what;
    // EXIT asks only about unsaved work.
    Session exit = Drive("exit", TextLevel({}), c.keys + " E");
    EXPECT_EQ(exit.status, c.unsaved ? 3 : 0) << c.what;
    EXPECT_EQ(test::Find(exit.log, "Exit without saving ?") != nullptr, c.unsaved) << c.what;
    // And a closed window keeps it in a rescue file.
    Session closed = Drive("close", TextLevel({}), c.keys + " close");
    EXPECT_EQ(std::filesystem::exists(closed.Path("RESCUE1.MVT")), c.unsaved) << c.what;
  }
}

// The file name the menu shows last, "" for none.
std::string LastShownFileName(const Session& s) {
  for (auto l = s.log.rbegin(); l != s.log.rend(); ++l) {
    if (l->text.rfind("File Name: ", 0) == 0) return l->text.substr(11);
    if (l->text == "No filename associated.") return "";
  }
  ADD_FAILURE() << "no file name shown";
  return "";
}

TEST(EditHistory, UndoingNewLevelGivesBackItsFileName) {
  struct Case {
    const char* what;
    std::string keys;
    std::string fileName;
    bool unsaved;
  };
  const Case cases[] = {
      {"undone", "C F3 Y Ctrl+Z Esc", "START", false},
      {"undone and redone", "C F3 Y Ctrl+Z Ctrl+Y Esc", "", false},
      {"undone, redone and undone", "C F3 Y Ctrl+Z Ctrl+Y Ctrl+Z Esc", "START", false},
      // The new level saved over START: the level New Level took back is
      // no longer what START holds.
      {"undone after the new level was saved under the old name",
       "C F3 Y * Esc S Esc \"START\" Enter Y C Ctrl+Z Ctrl+Z Esc", "START", true},
      {"undone after the new level was saved under another name",
       "C F3 Y * Esc" + SaveAs("OTHER") + "C Ctrl+Z Ctrl+Z Esc", "START", false},
  };
  for (const Case& c : cases) {
    Session s = Drive("new_level_name", TextLevel({"MB1"}, "title: Old\n"), c.keys);
    EXPECT_EQ(LastShownFileName(s), c.fileName) << c.what;
    EXPECT_EQ(s.LastShownUnsaved(), c.unsaved) << c.what;
    // A closed window keeps only unsaved work.
    Session closed = Drive("new_level_close", TextLevel({"MB1"}, "title: Old\n"), c.keys + " close");
    EXPECT_EQ(std::filesystem::exists(closed.Path("RESCUE1.MVT")), c.unsaved) << c.what;
  }
  // SAVE WORLD offers the name given back, and saving under it asks nothing.
  Session s = Drive("new_level_save", TextLevel({"MB1"}, "title: Old\n"), "C F3 Y Ctrl+Z Esc S Enter");
  Session plain = Drive("new_level_plain", TextLevel({"MB1"}, "title: Old\n"), "");
  EXPECT_EQ(test::Find(s.log, "Overwrite original file?"), nullptr);
  EXPECT_EQ(s.Decoded("START"), plain.Decoded("START"));
  EXPECT_EQ(LastShownFileName(s), "START");
}

TEST(EditHistory, LoadingAWorldForgetsTheSteps) {
  Session s = Drive("load_clears", TextLevel({}), "C B Esc L Y Esc \"START\" Enter C Ctrl+Z Esc" + SaveAs("OUT"));
  EXPECT_EQ(s.Decoded("OUT"), s.Decoded("START"));
  EXPECT_FALSE(s.LastShownUnsaved());
}

TEST(EditHistory, CtrlKeysElsewhereAreKeysLikeAnyOther) {
  // A title and a file name refuse the control codes; the menu, its
  // questions and a run ignore them as they ignore "Q".
  Session typed =
      Drive("fields", TextLevel({}), "C F6 Esc \"Ab\" Ctrl+Z Ctrl+Y \"c\" Enter Esc S Esc \"OU\" Ctrl+Z \"T\" Enter");
  std::string out = typed.Decoded("OUT");
  EXPECT_NE(out.find("title: Abc\n"), std::string::npos) << out;
  struct Case {
    const char* what;
    std::string keys;
    bool editor;
  };
  const Case cases[] = {
      {"menu", "Ctrl+Z Ctrl+Y C B Esc E Ctrl+Z Ctrl+Y N Esc shot DIR/end.png", true},
      {"play", "P wait 0.5 Ctrl+Z wait 0.3 Ctrl+Y 2 Ctrl+Z wait 0.5 shot DIR/end.png Esc", false},
  };
  for (const Case& c : cases) {
    Session ctrl = Drive(std::string(c.what) + "_ctrl", TextLevel({"", "", "WWWWW"}), c.keys, c.editor);
    std::string plainKeys = c.keys;
    for (std::size_t at; (at = plainKeys.find("Ctrl+")) != std::string::npos;) plainKeys.replace(at, 6, "Q");
    Session plain = Drive(std::string(c.what) + "_plain", TextLevel({"", "", "WWWWW"}), plainKeys, c.editor);
    EXPECT_EQ(test::ReadText(ctrl.Path("log.txt")), test::ReadText(plain.Path("log.txt"))) << c.what;
    EXPECT_TRUE(test::PngMatchesPicture(ctrl.Path("end.png"), plain.Path("end.png"))) << c.what;
  }
}

}  // namespace
}  // namespace morv
