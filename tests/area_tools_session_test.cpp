// F7 and F9 driven the way a designer drives them: the real program in
// editor mode on a key script from a loaded level, then the world saved from
// the menu, decoded with the level tool and compared as text-level rows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "editor/editor.h"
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

using Grid = std::vector<std::string>;  // the 28 rows of a text level

// An empty interior with rows written from the editor's first cursor cell
// (21, 15) on. Unless the rows hold the ball start ("*", "," or "."), it is
// put on (2, 2), so that the level can be saved.
Grid GridWith(const Grid& rows) {
  Grid grid(28, std::string(40, ' '));
  bool start = false;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    grid[13 + r].replace(19, rows[r].size(), rows[r]);
    start |= rows[r].find_first_of("*,.") != std::string::npos;
  }
  if (!start) grid[0][0] = '*';
  return grid;
}

std::string TextLevel(const Grid& grid) {
  std::string text = "grid:\n";
  for (const std::string& row : grid) text += row + "\n";
  return text;
}

struct Session {
  int status = -1;
  std::vector<Logged> log;
  std::string saved;  // the decoded OUT.MVT

  Grid SavedGrid() const {
    std::istringstream in(saved);
    std::string line;
    while (std::getline(in, line) && line != "grid:") {
    }
    Grid grid;
    while (std::getline(in, line)) grid.push_back(line);
    return grid;
  }
};

// Loads the level, opens the World Builder ("C"), plays the keys, leaves it
// and saves the level as OUT.
Session RunEditor(const std::string& name, const Grid& grid, const std::string& keys, int seed = 3) {
  Session session;
  std::string dir = test::MakeTempDir(name);
  setenv("XDG_DATA_HOME", dir.c_str(), 1);
  setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  Level level;
  std::string error;
  EXPECT_TRUE(ParseTextLevel(TextLevel(grid), level, error)) << error;
  std::int16_t flags = 0;
  Random random(1);
  EXPECT_EQ(SaveWorld(level, flags, random, dir + "/START.MVT", true), 0);
  test::WriteText(dir + "/keys.txt", "L Esc \"START\" Enter C " + keys + " Esc S Esc \"OUT\" Enter");
  session.status = RunProgram({"--script", dir + "/keys.txt", "--text-log", dir + "/log.txt", "--data-dir", dir,
                               "--seed", std::to_string(seed), "/EDITOR"},
                              Backend{});
  session.log = test::ParseLog(test::ReadText(dir + "/log.txt"));
  EXPECT_EQ(test::RunLevelTool("decode " + dir + "/OUT.MVT", &session.saved), 0) << name << ": not saved";
  return session;
}

std::string Repeat(const std::string& keys, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += keys;
  return all;
}

struct ToolCase {
  const char* name;
  Grid before;  // from (21, 15) on
  std::string keys;
  Grid after;
  const char* shown = nullptr;     // a text the session must show
  const char* notShown = nullptr;  // and one it must not
};

// One session each, so that CTest runs them side by side.
const std::vector<ToolCase> kToolCases = {
    {"move_by_one_cell",
     {"WS", "B<"},
     "F7 Right Down Enter Enter Right Enter",
     {" WS", " B<"},
     "Select a position to move to."},
    {"second_copy_over_the_first",
     {"WS"},
     "F7 Right Enter C Right Enter Right Enter Esc",
     {"WWWS"},
     "Press <Enter> to copy, press <Esc> when finished."},
    {"move_carries_the_start", {"W,"}, "F7 Right Enter Enter Down Enter", {"  ", "W,"}},
    {"copy_leaves_the_start", {"W,"}, "F7 Right Enter C Down Enter Esc", {"W,", "W<"}},
    {"copy_drops_the_start_under_a_tile",
     {"S*"},
     "F7 Enter C Right Enter Esc F2 Enter Down *",
     {"SS", " *"},
     "Press * and set the initial position."},
    {"move_clamped_to_the_interior",
     {"MM"},
     "F7 Right Enter Enter " + Repeat("Right ", 24) + "Enter",
     {"                   MM"}},
    {"alternate_3x3_with_w_and_space",
     {"SSS", "SSS", "SSS"},
     "F7 Right Right Down Down Enter F Enter W Space Enter",
     {"W W", " W ", "W W"},
     "Alternate"},
    {"same_key_twice_fills_without_asking",
     {"<>", "<>"},
     "F7 Right Down Enter F Enter B B",
     {"BB", "BB"},
     "Select fill style:",
     "Alternate"},
    {"rectangle",
     {"SSS", "SSS", "SSS"},
     "F7 Right Right Down Down Enter R M",
     {"MMM", "MSM", "MMM"},
     "Enter a command key to use."},
    {"rectangle_over_the_start",
     {"*  "},
     "F7 Right Right Enter R 3 F2 Enter *",
     {"*33"},
     "Press * and set the initial position."},
    {"width_3_left_right_flip_with_valves",
     {"<S>", ".T1", "E 2"},
     "F7 Right Right Down Down Enter Left Enter Enter D",
     {"<S>", "1T,", "2 E"}},
    {"up_down_flip", {"TE1", "SFU"}, "F7 Right Right Down Enter Left Enter U D", {"SET", "UF1"}},
    {"both_flips_in_turn", {"1<", "2T"}, "F7 Right Down Enter Left Enter Enter U D", {"U2", ">1"}},
    {"esc_at_the_selection", {"S"}, "F7 Right Esc", {"S"}, "Changes have not been saved."},
    {"delete_is_no_key_at_a_fill_prompt", {"S"}, "F7 Enter F Enter Del Enter", {"S"}, "The key pressed wasn't valid."},
    {"esc_at_the_second_fill_key", {"SS"}, "F7 Right Enter F Enter W Esc B", {"BS"}},
    {"flood_fill_of_soil_stops_at_the_doorway",
     {"SSSW", "SSS*SS", "SSSWSS"},
     "F9 Space",
     {"   W", "   *SS", "   WSS"},
     "Press a command key to fill with."},
    {"flood_fill_passes_no_start", {"WWWWW", "W * W", "WWWWW"}, "Down Right F9 S", {"WWWWW", "WS* W", "WWWWW"}},
    {"flood_fill_on_the_start_cell", {",<"}, "F9 B", {",<"}, "Changes have not been saved."},
    {"flood_fill_with_the_tile_there",
     {"<<", "11"},
     "F9 , Down F9 1",
     {"<<", "11"},
     nullptr,
     "Changes have not been saved."},
    {"esc_at_the_flood_fill_prompt", {"S"}, "F9 Esc B", {"B"}, nullptr, "The key pressed wasn't valid."},
    {"invalid_flood_fill_key", {"S"}, "K B F9 Left Enter Right Esc", {"BB"}, "The key pressed wasn't valid."},
    {"flood_fill_ends_stick", {"S "}, "K B Down F9 W Right", {"W ", "W "}},
};

void PrintTo(const ToolCase& c, std::ostream* out) { *out << c.name; }

class ToolSession : public ::testing::TestWithParam<ToolCase> {};

TEST_P(ToolSession, FromTheKeyboard) {
  const ToolCase& c = GetParam();
  Session s = RunEditor(c.name, GridWith(c.before), c.keys);
  EXPECT_EQ(s.status, 3);
  EXPECT_EQ(s.SavedGrid(), GridWith(c.after));
  // Command cells put down, moved or flipped never change the stock.
  EXPECT_NE(s.saved.find("stock: 100 100 100\n"), std::string::npos);
  if (c.shown) {
    EXPECT_TRUE(Find(s.log, c.shown)) << c.shown;
  }
  if (c.notShown) {
    EXPECT_FALSE(Find(s.log, c.notShown)) << c.notShown;
  }
}

INSTANTIATE_TEST_SUITE_P(AreaTools, ToolSession, ::testing::ValuesIn(kToolCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AreaToolsSession, PromptsAndButtonsWhereTheyBelong) {
  Session s = RunEditor("prompts", GridWith({}), "F7 Right Enter F Enter W B Enter");
  for (const char* prompt : {"Select area.", "Enter command no. 1 to fill with.", "Enter command no. 2 to fill with.",
                             "Select fill style:"}) {
    const Logged* shown = Find(s.log, prompt);
    ASSERT_TRUE(shown) << prompt;
    EXPECT_EQ(shown->x, 20) << prompt;
    EXPECT_EQ(shown->y, 10) << prompt;
    EXPECT_EQ(shown->mode, 3) << prompt;
  }
  // The selection shows the moving corner: cell (22, 15) as 21,14.
  EXPECT_TRUE(Find(s.log, "21,14"));
  for (const char* button : {"Move", "Rectangle", "Flip", "Alternate", "Random"}) EXPECT_TRUE(Find(s.log, button));
}

TEST(AreaToolsSession, RandomFillIsTheSameForTheSameSeed) {
  const std::string keys = "F7 " + Repeat("Right ", 9) + Repeat("Down ", 5) + "Enter F Enter W B R";
  Grid first = RunEditor("seed_3_a", GridWith({}), keys, 3).SavedGrid();
  Grid again = RunEditor("seed_3_b", GridWith({}), keys, 3).SavedGrid();
  Grid other = RunEditor("seed_4", GridWith({}), keys, 4).SavedGrid();
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
  std::string area;
  for (int r = 13; r < 19; ++r) area += first[r].substr(19, 10);
  EXPECT_EQ(area.find_first_not_of("WB"), std::string::npos) << area;
  EXPECT_NE(area.find('W'), std::string::npos);
  EXPECT_NE(area.find('B'), std::string::npos);
}

TEST(AreaToolsSession, FloodFillsTheDeepestRoom) {
  // One-cell corridors in a serpentine through the whole interior: the fill
  // recurses once for nearly every cell of it.
  Grid grid(28, std::string(40, ' '));
  for (int x = 0; x < 40; x += 2) {
    for (int y = 0; y < 28; ++y) grid[y][x] = 'W';
    if (x > 0) grid[(x / 2) % 2 ? 27 : 0][x] = ' ';
  }
  grid[0][1] = '*';
  Grid expected = grid;
  for (std::string& row : expected)
    for (char& c : row)
      if (c == ' ') c = 'S';
  Session s = RunEditor("deepest", grid, "F9 S");
  EXPECT_EQ(s.SavedGrid(), expected);
}

// The whole screen when the keys have run out in the World Builder, opened
// on the level of the grid.
Image EditorPicture(const Grid& grid, const std::string& keys) {
  test::Harness h(keys);
  SetUpProgram(h.game, true, 1);
  std::string error;
  EXPECT_TRUE(ParseTextLevel(TextLevel(grid), h.game.level, error)) << error;
  try {
    EditWorld(h.game, h.editor);
    ADD_FAILURE() << "the editor ended before its keys: " << keys;
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 3);
  }
  return h.display.Capture(0, 0, kScreenWidth - 1, kScreenHeight - 1);
}

TEST(AreaToolsPicture, TheBoardShowsWhatAPlainEditorShowsAfterwards) {
  // Each tool session ends with the board as the editor shows the level it
  // made: one cursor marker, the ball where the start is, no highlight or
  // ball image left behind. Only tiles drawn without randomness are used.
  struct Case {
    const char* name;
    Grid before;
    const char* keys;
    Grid after;
    const char* plainKeys;  // bring the plain editor's cursor to the same cell
    bool dropsStart = false;
  };
  const Case cases[] = {
      {"selection_cancelled", {"W<1", "VM>", "B2E"}, "F7 Right Right Down Down Esc", {"W<1", "VM>", "B2E"}, ""},
      {"selection_done",
       {"W<1", "VM>", "B2E"},
       "F7 Right Right Down Down Enter Left Enter D",
       {"W<1", "VM>", "B2E"},
       ""},
      {"move_with_the_ball", {"W*", "M "}, "F7 Right Enter Enter Down Enter", {"  ", "W*"}, "Down"},
      {"copy_beside_the_ball", {"W1 *"}, "F7 Right Enter C Right Enter Esc", {"WW1*"}, "Right"},
      {"copy_onto_the_ball", {"W1 *"}, "F7 Right Enter C Right Right Enter Esc", {"W1W1"}, "Right Right", true},
      {"flip_with_the_ball", {"*W<"}, "F7 Right Right Enter Left Enter Enter D", {">W*"}, ""},
      {"flip_beside_the_ball", {"W< *"}, "F7 Right Enter Left Enter Enter D", {">W *"}, ""},
      {"fill_over_the_ball", {" *"}, "F7 Right Enter F Enter M M", {"MM"}, "", true},
      {"flood_fill_round_the_ball", {"V*V", "V V", "VVV"}, "Down Right F9 B", {"V*V", "VBV", "VVV"}, "Down Right"},
      {"flood_fill_of_the_ball_cell", {"*"}, "F9 B", {"*"}, ""},
      {"move_with_the_ball_on_a_valve", {"W.", "  "}, "F7 Right Enter Enter Down Enter", {"  ", "W."}, "Down"},
      {"copy_beside_the_ball_on_a_valve", {"W.", "  "}, "F7 Right Enter C Down Enter Esc", {"W.", "W>"}, "Down"},
      {"flood_fill_round_the_ball_on_a_valve", {"MMM", "M,M"}, "F9 B", {"BBB", "B,B"}, ""},
      {"start_moved_off_a_flood_filled_valve", {","}, "F9 B Right *", {"<*"}, "Right"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image tool = EditorPicture(GridWith(c.before), c.keys);
    Grid after = GridWith(c.after);
    if (c.dropsStart) after[0][0] = ' ';
    Image plain = EditorPicture(after, c.plainKeys);
    EXPECT_EQ(test::BoardHarness::DifferentCells(tool, plain), 0);
  }
  // While the selection grows, every cell of it shows the marker.
  Image growing = EditorPicture(GridWith({"W<1", "VM>", "B2E"}), "F7 Right Right Down Down");
  EXPECT_EQ(test::BoardHarness::DifferentCells(growing, EditorPicture(GridWith({"W<1", "VM>", "B2E"}), "")), 8);
}

}  // namespace
}  // namespace morv
