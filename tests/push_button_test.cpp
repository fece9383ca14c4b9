#include "screen/push_button.h"

#include <gtest/gtest.h>

#include <sstream>

#include "base/keys.h"
#include "shell/startup.h"
#include "step_platform.h"
#include "test_support.h"

namespace morv {
namespace {

using test::Harness;

std::string Items(const std::vector<const char*>& labels) {
  std::string items;
  for (const char* label : labels) items += std::string(label) + kItemEnd;
  return items;
}

struct Outcome {
  int choice;
  std::string log;
};

// Runs PushButton on the headless platform with a key script.
Outcome Press(Harness& h, const std::string& items, int x, int y, ButtonLayout layout, int selection) {
  SetUpProgram(h.game, false, 1);
  std::ostringstream log;
  h.screen.textLog = [&log](const std::string& line) { log << line; };
  int choice = PushButton(h.screen, items, x, y, layout, selection);
  return {choice, log.str()};
}

TEST(PushButton, GeometryOfRowsAndColumns) {
  {
    Harness h("Enter");
    Outcome run = Press(h, Items({"Ok"}), 100, 200, kColumnLeft, 1);
    EXPECT_EQ(run.choice, 1);
    // 30 pixels wide: edges at 100 and 130, raised again after the release.
    EXPECT_EQ(h.display.Pixel(100, 208), 15);
    EXPECT_EQ(h.display.Pixel(130, 208), 8);
    EXPECT_EQ(h.display.Pixel(131, 208), 0);
    EXPECT_EQ(h.display.Pixel(115, 216), 8);  // bottom row y + 16
    EXPECT_EQ(h.display.Pixel(115, 217), 0);
    EXPECT_EQ(run.log, "108\t201\t1\tOk\n");
  }
  {
    Harness h("Enter");
    Outcome run = Press(h, Items({"Yes", "No"}), 421, 300, kRowCentred, 2);
    EXPECT_EQ(run.choice, 2);
    for (int x : {388, 423}) EXPECT_EQ(h.display.Pixel(x, 308), 15) << x;
    for (int x : {418, 453}) EXPECT_EQ(h.display.Pixel(x, 308), 8) << x;
    for (int x : {387, 419, 422, 454}) EXPECT_EQ(h.display.Pixel(x, 308), 0) << x;
    EXPECT_EQ(run.log, "392\t301\t1\tYes\n431\t301\t1\tNo\n");
  }
  {
    Harness h("Enter");
    Outcome run = Press(h, Items({"Play", "Load", "Exit"}), 320, 100, kColumnCentred, 1);
    EXPECT_EQ(run.log, "305\t101\t1\tPlay\n305\t122\t1\tLoad\n305\t143\t1\tExit\n");
    EXPECT_EQ(h.display.Pixel(301, 142), 15);  // left edge x - w / 2 of button 3
    EXPECT_EQ(h.display.Pixel(339, 158), 8);   // its bottom-right corner
  }
}

TEST(PushButton, KeysMoveTheFocusAndChoose) {
  struct Case {
    std::vector<const char*> labels;
    int selection;
    const char* keys;
    int choice;
  };
  const Case cases[] = {
      {{"Yes", "No"}, 2, "Enter", 2},
      {{"Yes", "No"}, 1, "Space", 1},
      {{"Play", "Load", "Exit"}, 1, "Up Enter", 3},    // wraps back to the last
      {{"Play", "Load", "Exit"}, 3, "Down Enter", 1},  // and on to the first
      {{"Play", "Load", "Exit"}, 1, "Tab Tab Enter", 3},
      {{"Play", "Load", "Exit"}, 1, "Right Right Right Left Enter", 3},
      {{"Play", "Load", "Exit"}, 2, "ShiftTab ShiftTab Enter", 3},
      {{"Play", "Load", "Exit"}, 2, "Esc F1 Home q Enter", 2},  // ignored
      // Left arrives as 0 and scan code 75 ("K"): not a hot key.
      {{"Go", "Keep", "Run"}, 1, "Left Enter", 3},
      // A letter that starts one label chooses it, in either case.
      {{"Yes", "No"}, 2, "y", 1},
      {{"Yes", "No"}, 1, "N", 2},
      {{"Play", "Load", "Exit"}, 1, "Down e", 3},
      // A letter shared by several labels only moves the focus, to the next
      // match after the focus round the list.
      {{"Save", "Score", "Exit"}, 3, "s Enter", 1},
      {{"Save", "Score", "Exit"}, 3, "s s Enter", 2},
      {{"Save", "Score", "Exit"}, 3, "S s s Enter", 1},
      {{"Save", "Score", "Exit"}, 1, "s Enter", 2},
      {{"Save", "Score", "Exit"}, 2, "Down s Space", 1},
      {{"A", "B", "C", "D", "E"}, 1, "e", 5},
  };
  for (const Case& c : cases) {
    Harness h(c.keys);
    EXPECT_EQ(Press(h, Items(c.labels), 320, 200, kRowCentred, c.selection).choice, c.choice) << c.keys;
  }
}

// The focus frame's first dotted pixel of a button whose left edge is x.
int FramePixel(const Display& d, int left, int top) { return d.Pixel(left + 2, top + 1); }

TEST(PushButton, FocusFrameFollowsOnePassAfterTheKey) {
  test::StepHarness h;
  // Buttons "Yes" at 388 and "No" at 423, tops at 300.
  h.platform.keys = {"\t", "", "\r"};
  std::vector<std::pair<int, int>> frames;
  h.platform.onPoll = [&] { frames.push_back({FramePixel(h.display, 388, 300), FramePixel(h.display, 423, 300)}); };
  EXPECT_EQ(PushButton(h.screen, Items({"Yes", "No"}), 421, 300, kRowCentred, 1), 2);
  // Poll 1 reads Tab, pass 2 moves the focus, pass 3 shows it.
  EXPECT_EQ(frames, (std::vector<std::pair<int, int>>{{0, 7}, {0, 7}, {7, 0}}));
  EXPECT_EQ(FramePixel(h.display, 423, 300), 7);  // erased when chosen
}

TEST(PushButton, ChosenButtonStaysPressedUntilTheReleaseAndSwallowsKeys) {
  test::StepHarness h;
  h.platform.keys = {"\r", "y", "\t", "\r", "y"};
  h.platform.scanCodes = {28, 28, 28, 28 + 128};
  std::vector<int> leftEdge;
  h.platform.onScanCode = [&] { leftEdge.push_back(h.display.Pixel(423, 308)); };
  EXPECT_EQ(PushButton(h.screen, Items({"Yes", "No"}), 421, 300, kRowCentred, 2), 2);
  EXPECT_EQ(leftEdge, (std::vector<int>{8, 8, 8, 8}));  // pressed: dark left edge
  EXPECT_EQ(h.display.Pixel(423, 308), 15);             // raised again
  EXPECT_EQ(h.platform.nextKey, 4u);                    // the three keys typed meanwhile are gone
}

TEST(PushButton, HeldEnterOnTheHeadlessPlatformWaitsForItsRelease) {
  Harness h("Enter");
  SetUpProgram(h.game, false, 1);
  EXPECT_EQ(PushButton(h.screen, Items({"Ok"}), 100, 100, kColumnLeft, 1), 1);
  EXPECT_GE(h.platform.NowMicros(), HeadlessPlatform::kHoldMicros);
  EXPECT_EQ(h.platform.LastScanCode(), 28 + 128);
}

TEST(PushButton, SixLabelsStopTheProgram) {
  test::StepHarness h;
  try {
    PushButton(h.screen, Items({"A", "B", "C", "D", "E", "F"}), 320, 200, kRowCentred, 1);
    ADD_FAILURE() << "no stop";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 1);
  }
  EXPECT_EQ(h.platform.console, std::vector<std::string>{"PushButton - Bigger array needed."});
  EXPECT_EQ(h.platform.polls, 0);
}

}  // namespace
}  // namespace morv
