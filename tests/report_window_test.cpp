// The designer's report in the World Builder, driven in the test process:
// closing it puts back every pixel it covered, and neither closing it nor
// watching the par's run changes the level, the cursor, STICK, the history
// or the program's values. The whole program's runs are in runs/report_*.
#include "editor/report_window.h"

#include <gtest/gtest.h>

#include "editor/cursor.h"
#include "editor/edit_history.h"
#include "editor/editor.h"
#include "shell/startup.h"
#include "solver/level_report.h"
#include "test_support.h"
#include "world/bundled_levels.h"
#include "world/text_level.h"

namespace morv {
namespace {

Level Bundled(const std::string& name) {
  Level level;
  std::string error;
  for (const BundledLevel& b : BundledLevels())
    if (b.name == name) {
      EXPECT_TRUE(ParseTextLevel(std::string(b.text), level, error)) << error;
    }
  return level;
}

// What the report must leave as it found it.
struct Kept {
  Level level;
  std::int16_t flags;
  std::string fileName, stickKey;
  int mx, my;
  std::int16_t blockClock;
  std::uint64_t random;
  bool operator==(const Kept&) const = default;
};

Kept Keep(const Game& game, const EditorState& editor) {
  return {game.level,    game.programFlags, game.fileName,   editor.stickKey,
          game.board.mx, game.board.my,     game.blockClock, game.random.State()};
}

TEST(LevelReportWindow, LeavesTheBuilderAsItWas) {
  // Esc closes the first report; W plays the par of the second, Enter
  // answers the run's closing message.
  test::Harness h("Esc W Enter");
  Game& game = h.game;
  SetUpProgram(game, true, 1);
  EditorState editor;
  game.level = Bundled("LEVEL5");
  game.fileName = "LEVEL5";
  game.mode = ProgramMode::kWorldBuilder;
  ForgetEditHistory(game, editor);
  game.board.DrawBoard();
  game.board.MoveMarker(10, 7);
  editor.ballPlaced = true;
  FollowBallStart(game, editor);
  ToggleBallImage(game, editor);
  DrawBuilderBar(game, editor);
  // One step in the history (soil in a corner the ball never reaches) and
  // STICK on.
  const Level beforeStep = game.level;
  BeginEditStep(game, editor);
  game.board.PlaceTile(2, 2, tile::kSoil);
  EndEditStep(game, editor);
  ASSERT_TRUE(game.programFlags & kUnsavedChanges);
  editor.stickKey = "B";
  const Kept kept = Keep(game, editor);
  const Display screen = h.display;

  ShowLevelReport(game, editor);
  EXPECT_TRUE(Keep(game, editor) == kept);
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) ASSERT_EQ(h.display.Pixel(x, y), screen.Pixel(x, y)) << x << ", " << y;

  ShowLevelReport(game, editor);
  EXPECT_TRUE(Keep(game, editor) == kept);
  EXPECT_EQ(game.mode, ProgramMode::kWorldBuilder);
  // The history still holds the soil as its last step, and nothing after.
  UndoStep(game, editor);
  EXPECT_EQ(game.level, beforeStep);
  UndoStep(game, editor);
  EXPECT_EQ(game.level, beforeStep);
}

// The budget is counted in states: too small a one gives the same
// unfinished report on every machine, and says so.
TEST(LevelReport, ABudgetTooSmallSaysSo) {
  SolveOptions options;
  options.seconds = 0;
  options.maxStates = 500;
  const LevelReport first = ReportOnLevel(Bundled("LEVEL17"), options, "", nullptr);
  ASSERT_FALSE(first.lines.empty());
  EXPECT_EQ(first.lines.back(), "not proven within the budget");
  EXPECT_EQ(ReportOnLevel(Bundled("LEVEL17"), options, "", nullptr).lines, first.lines);
  options.maxStates = kReportStates;
  EXPECT_EQ(ReportOnLevel(Bundled("LEVEL17"), options, "", nullptr).lines.back(), "proven");
}

}  // namespace
}  // namespace morv
