// The ball engine driven through whole runs: a small level, a few keys, then
// the result, the level's end state and what the run drew.
#include <gtest/gtest.h>

#include <functional>

#include "image_compare.h"
#include "play/ball_engine.h"
#include "play_harness.h"

namespace morv {
namespace {

using test::PlayHarness;
using test::TextLevel;

bool HoldsBallOrCommand(char c) { return c == ' ' || c == '<' || c == '>' || IsCommand(c); }

struct RunCase {
  const char* name;
  const char* header;
  std::vector<std::string> rows;  // from cell (2, 2)
  const char* keys;
  int result;
  // Checks of the level after the run.
  std::function<void(const PlayHarness&)> check;
  friend void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }
};

// Rows start at y = 2 and columns at x = 2: row r, column c is cell (c + 2, r + 2).
const std::vector<RunCase> kRuns = {
    {"StartAboveExitSucceedsWithZero",
     "",
     {"*", "E"},
     "",
     0,
     [](const PlayHarness& p) {
       EXPECT_TRUE(p.Logged("You have done it!"));
       EXPECT_TRUE(p.Logged("ANTIGRAVITY:"));
       EXPECT_EQ(p.At(2, 2), ' ');
     }},
    {"FallOfTheLimitIsSurvived", "fall-limit: 3", {"*", "", "", "", "WE"}, "", 1, nullptr},
    {"FallBeyondTheLimitKills",
     "fall-limit: 3",
     {"*", "", "", "", "", "WE"},
     "",
     -1,
     [](const PlayHarness& p) {
       EXPECT_TRUE(p.Logged("You are dead."));
       EXPECT_EQ(p.game.level.ballStart, (Cell{2, 6}));
     }},
    {"LongFallOntoAnExitSucceeds", "fall-limit: 3", {"*", "", "", "", "", "", "", "", "E"}, "", 0, nullptr},
    {"LongFallOntoThornsDiesOnTheThorns",
     "fall-limit: 3",
     {"*", "", "", "", "", "", "", "", "T"},
     "",
     -1,
     [](const PlayHarness& p) {
       EXPECT_EQ(p.game.level.ballStart, (Cell{2, 10})) << "the ball moves into them";
     }},
    {"ThornsAboveABallFallingDownAreAWall", "", {"U", "*", "WWE"}, "", 2, nullptr},
    {"ExitBelowABallFallingUpIsAWall", "vertical: up", {"WWF", "*", "F"}, "", 2, nullptr},
    {"AntigravityOnLevelGroundFlipsInTheNextUnit",
     "",
     {" F", "", "*1", "WW"},
     "",
     1,
     [](const PlayHarness& p) {
       EXPECT_EQ(p.game.level.verticalDirection, -1);
       EXPECT_EQ(p.At(3, 4), ' ') << "the command is used up";
       EXPECT_EQ(p.game.level.commandStock[1], 100);
     }},
    {"AntigravityOverADropFallsFirstThenFlips",
     "",
     {" F", "*1", "W", " W"},
     "",
     1,
     [](const PlayHarness& p) {
       EXPECT_EQ(p.game.level.ballStart, (Cell{3, 3}));
     }},
    {"FlipRestartsTheFallCount", "fall-limit: 2", {" F", "", "*1", "W", "", " W"}, "", 1, nullptr},
    {"BridgeIsBuiltDiagonallyAhead",
     "",
     {"", "*3", "WW WE"},
     "",
     4,
     [](const PlayHarness& p) {
       EXPECT_EQ(p.At(4, 4), 'R');
       EXPECT_EQ(p.At(3, 3), ' ');
     }},
    {"BridgeUpwardHangsFromTheCeiling",
     "vertical: up",
     {"WW WF", "*3"},
     "",
     4,
     [](const PlayHarness& p) { EXPECT_EQ(p.At(4, 2), 'I'); }},
    {"BridgeWithoutRoomIsUsedUpForNothing",
     "",
     {"", "*3", "WWWWE"},
     "",
     4,
     [](const PlayHarness& p) {
       EXPECT_EQ(p.At(4, 4), 'W');
       EXPECT_EQ(p.At(3, 3), ' ');
       EXPECT_EQ(p.game.level.commandStock[3], 100);
     }},
    {"BarricadeBouncesOnceAndIsRemoved",
     "",
     {"", "W*2 W", "WWWEW"},
     "",
     4,
     [](const PlayHarness& p) { EXPECT_EQ(p.At(4, 3), ' '); }},
    {"PushedBlockFallsIntoTheGapBeyond",
     "",
     {"", "*B  ", "WW WE", "  W"},
     "",
     6,
     [](const PlayHarness& p) {
       EXPECT_EQ(p.At(4, 4), 'B');
       EXPECT_EQ(p.At(3, 3), ' ');
       EXPECT_EQ(p.At(4, 3), ' ');
     }},
    {"BlockWithoutRoomBeyondOnlyBounces",
     "",
     {"", "W*BW", "WWWW"},
     "wait 2 Esc",
     -1,
     [](const PlayHarness& p) {
       EXPECT_EQ(p.At(4, 3), 'B');
       EXPECT_EQ(p.game.level.ballStart, (Cell{3, 3}));
     }},
    {"ValvesLetTheBallPassOneWayOnly",
     "",
     {"", "*> <", "WWWWW"},
     "wait 3 Esc",
     -1,
     [](const PlayHarness& p) {
       EXPECT_EQ(p.At(3, 3), '>');
       EXPECT_EQ(p.At(5, 3), '<');
       EXPECT_EQ(p.game.level.ballStart, (Cell{4, 3}));
     }},
    {"CommandFallenIntoStaysAndCostsNothing",
     "",
     {"*", "2", "WWE"},
     "",
     2,
     [](const PlayHarness& p) {
       EXPECT_EQ(p.At(2, 3), tile::kBarricade);
       EXPECT_EQ(p.game.level.commandStock[2], 100);
     }},
    {"CommandRestedInOverTheExitStays",
     "",
     {"*", "3", "E"},
     "",
     0,
     [](const PlayHarness& p) {
       EXPECT_EQ(p.At(2, 3), tile::kBridgeCommand);
       EXPECT_EQ(p.game.level.commandStock[3], 100);
     }},
    {"CommandFallenThroughStays",
     "",
     {"*", "1", "", "WWE"},
     "",
     2,
     [](const PlayHarness& p) {
       EXPECT_EQ(p.At(2, 3), tile::kAntigravity);
       EXPECT_EQ(p.game.level.verticalDirection, 1);
     }},
    {"BlockOverTheBallDropsAfterItLeft",
     "",
     {"B", "*", "WWE"},
     "",
     2,
     [](const PlayHarness& p) {
       EXPECT_EQ(p.At(2, 3), 'B');
       EXPECT_EQ(p.At(2, 2), ' ');
     }},
    {"BlockOverACommandTheBallLeavesDropsAtOnce",
     "",
     {"B", "*", "3", "WWE"},
     "",
     2,
     [](const PlayHarness& p) {
       EXPECT_EQ(p.At(2, 4), 'B') << "the bridge command under the ball is lost to the block";
       EXPECT_EQ(p.At(2, 3), ' ');
     }},
    {"BallWaitsForABlockAboveTheCellAhead",
     "",
     {" B", "*  ", "WWWW"},
     "Esc",
     -1,
     [](const PlayHarness& p) {
       EXPECT_EQ(p.game.level.ballStart, (Cell{2, 3})) << "it bounced off the block that dropped ahead";
       EXPECT_EQ(p.At(3, 2), ' ');
       EXPECT_EQ(p.At(3, 3), ' ');
       EXPECT_EQ(p.At(4, 3), 'B') << "and pushed it on";
       EXPECT_EQ(p.game.level.horizontalDirection, -1);
     }},
    // The lower block drops away during the bounce, so the upper one is
    // listed just before the ball pushes it on.
    {"BlockListedAsItIsPushedMovesOnce",
     "",
     {"*B", "WBW", "W W", "WWW"},
     "wait 1 Esc",
     -1,
     [](const PlayHarness& p) {
       EXPECT_EQ(p.At(4, 2), 'B');
       EXPECT_EQ(p.At(3, 4), 'B');
       EXPECT_EQ(p.At(3, 3), ' ');
     }},
    {"EscDuringAFallOntoAnExitIsDeath",
     "fall-limit: 27",
     {"*", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "E"},
     "Esc",
     -1,
     [](const PlayHarness& p) {
       EXPECT_TRUE(p.Logged("You are dead."));
       EXPECT_FALSE(p.Logged("You have done it!"));
       EXPECT_EQ(p.At(2, 28), ' ') << "the time unit was played to its end";
     }},
};

class Runs : public ::testing::TestWithParam<RunCase> {};

TEST_P(Runs, EndAsRecorded) {
  const RunCase& c = GetParam();
  PlayHarness p(TextLevel(c.header, c.rows), c.keys);
  testing::internal::CaptureStdout();
  // Whatever happens around it, the ball's cell only ever holds a tile the
  // ball may stand in: no block falls onto it, no command is put there. And
  // blocks only move: none is ever made or lost.
  auto blocks = [&p] {
    int n = 0;
    for (int y = kInteriorTop; y <= kInteriorBottom; ++y)
      for (int x = kInteriorLeft; x <= kInteriorRight; ++x) n += p.At(x, y) == tile::kBlock;
    return n;
  };
  const int blocksAtStart = blocks();
  int bad = 0, blocksChanged = 0;
  p.platform.onWait = [&](std::uint32_t) {
    const Cell ball = p.Ball();
    bad += !HoldsBallOrCommand(p.At(ball.x, ball.y));
    blocksChanged += blocks() != blocksAtStart;
  };
  const std::optional<int> result = p.Play();
  const std::string console = testing::internal::GetCapturedStdout();
  EXPECT_EQ(result, c.result) << "exit status " << p.exitStatus << ", console: " << console;
  EXPECT_EQ(bad, 0) << "frames with something in the ball's cell";
  EXPECT_EQ(blocksChanged, 0) << "frames with more or fewer blocks than at the start";
  if (c.check) c.check(p);
}

INSTANTIATE_TEST_SUITE_P(Engine, Runs, ::testing::ValuesIn(kRuns), [](const auto& info) { return info.param.name; });

// The time-unit count is 16 bits: a run longer than 32767 units keeps that
// count instead of wrapping to a negative result. The ball bounces between
// two walls for close to three hours of virtual time before antigravity, placed
// where it rolls, lets it rise to the exit above.
TEST(Engine, TimeUnitCountStopsAt32767) {
  // A "1" is refused while the ball is in that cell or about to enter it, so
  // it is pressed again and again until it lands.
  std::string tries;
  for (int n = 0; n < 40; ++n) tries += " 1 wait 0.07";
  PlayHarness p(TextLevel("initial-square: 4 3", {"WWF", "W* W", "WWWW"}), "wait 10000" + tries);
  EXPECT_EQ(p.Play(), kMaxTimeUnits);
  EXPECT_EQ(p.game.level.verticalDirection, -1);
}

// The run's first time units as frames: a fall is 3 frames a cell, a step
// 34, a bounce 8 and one more tick, each frame a wait of 0.011 s.
TEST(Engine, FramesOfFallStepAndBounce) {
  PlayHarness p(TextLevel("", {"*", "", "W W"}), "Esc");
  std::vector<std::uint32_t> waits;
  p.platform.onWait = [&](std::uint32_t us) { waits.push_back(us); };
  EXPECT_EQ(p.Play(), -1);
  // One cell of fall, then the step into (3, 3); Esc ends the run there.
  ASSERT_EQ(waits.size(), 3u + 34u);
  for (std::uint32_t us : waits) EXPECT_EQ(us, 11000u);

  PlayHarness bounce(TextLevel("", {"*W", "W"}), "Esc");
  int ticks = 0;
  bounce.platform.onPoll = [&] { ++ticks; };
  bounce.platform.onWait = [&](std::uint32_t) { waits.push_back(0); };
  waits.clear();
  EXPECT_EQ(bounce.Play(), -1);
  EXPECT_EQ(waits.size(), 8u);
  EXPECT_EQ(bounce.game.level.horizontalDirection, -1);
}

// The frames that matter, as golden pictures: the ball stretched over two
// cells in the middle of a step, and each closing shape (the exits' half
// discs while the pause shows them, black on the marker's inverted cell).
TEST(Engine, PicturesOfTheStepAndTheEndings) {
  struct Case {
    const char* golden;
    const char* header;
    std::vector<std::string> rows;
    // Which wait to take the picture at (its number from 1, and its length);
    // none: the screen once the run is over.
    std::function<bool(long, std::uint32_t)> at;
  };
  const auto pause = [](long, std::uint32_t us) { return us == 110000; };
  const Case cases[] = {
      {"run-mid-step", "", {"", "", "  *", " WWWW"}, [](long n, std::uint32_t) { return n == 17; }},
      {"run-exit-falling-down", "", {"", "*", "E"}, pause},
      {"run-exit-falling-up-on-the-marker", "vertical: up\ninitial-square: 3 3", {"WF", " *"}, pause},
      {"run-dead-on-thorns", "", {"", "*", "", "T"}, nullptr},
      {"run-dead-by-falling", "fall-limit: 1", {"*", "", "", "W"}, nullptr},
  };
  for (const Case& c : cases) {
    PlayHarness p(TextLevel(c.header, c.rows));
    bool taken = false;
    p.platform.onWait = [&](std::uint32_t us) {
      if (c.at && !taken && c.at(p.platform.waits, us)) {
        taken = true;
        EXPECT_TRUE(test::MatchesGolden(p.display, c.golden));
      }
    };
    EXPECT_TRUE(p.Play().has_value()) << c.golden;
    if (!c.at) {
      EXPECT_TRUE(test::MatchesGolden(p.display, c.golden));
    }
    EXPECT_EQ(taken, c.at != nullptr) << c.golden;
  }
}

// The level info window opened in the middle of a step covers the ball and
// then leaves no trace: the frames after it, and the screen at the end, are
// the same as in a run where an ignored key was pressed at the same moment.
TEST(Engine, LevelInfoOverAMovingBallLeavesNoTrace) {
  const std::string level = TextLevel("", {"", "", "", "", "", "             *", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWW"});
  using Frame = std::vector<std::uint8_t>;
  auto picture = [](const Display& d) { return Frame(d.Pixels(), d.Pixels() + kScreenWidth * kScreenHeight); };
  long from = -1;  // the first wait after the key, found in the run with the window
  auto frames = [&](const std::string& key, bool info) {
    // The run ends by itself: the ball rolls off the floor's end and dies.
    PlayHarness p(level, "wait 0.1 " + key + " Enter");
    std::vector<Frame> seen;
    bool open = false, closed = false;
    p.platform.onPoll = [&] {
      if (info && !open && p.Logged("Level Info")) {
        open = true;
        from = p.platform.waits + 1;
        EXPECT_TRUE(test::MatchesGolden(p.display, "run-level-info-over-the-ball"));
      }
    };
    p.platform.onWait = [&](std::uint32_t) {
      if (from > 0 && p.platform.waits >= from && p.platform.waits < from + 60) seen.push_back(picture(p.display));
      if (open && !closed) {
        closed = true;
        EXPECT_TRUE(test::MatchesGolden(p.display, "run-level-info-closed"));
      }
    };
    EXPECT_EQ(p.Play(), -1);
    EXPECT_EQ(open, info);
    seen.push_back(picture(p.display));
    return seen;
  };
  std::vector<Frame> withInfo = frames("?", true), without = frames("x", false);
  ASSERT_EQ(withInfo.size(), 61u);
  ASSERT_EQ(without.size(), 61u);
  for (size_t n = 0; n < withInfo.size(); ++n) ASSERT_TRUE(withInfo[n] == without[n]) << "frame " << n;
}

}  // namespace
}  // namespace morv
