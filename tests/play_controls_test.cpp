// The in-play controls, the status bar and the level info window, one tick
// or one drawing at a time on a board with the ball placed by hand.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "base/keys.h"
#include "image_compare.h"
#include "play/ball_engine.h"
#include "play/level_info.h"
#include "play/play_tick.h"
#include "play/status_bar.h"
#include "play_harness.h"
#include "step_platform.h"

namespace morv {
namespace {

using test::StepHarness;

// A run drawn on the board with the marker on (21, 15), the ball in
// (10, 10) moving right and falling down, and the text log of every drawing.
struct Tick : StepHarness {
  Tick() {
    SetGamePalette(display);
    Level& l = game.level;
    l.ballStart = {10, 10};
    l.commandStock = {0, 5, 5, 5};
    game.board.DrawBoard();
    state = StartState(l, 0);
    MarkerTo(21, 15);
    screen.textLog = [&log = log](const std::string& line) { log << line; };
  }
  // One PlayTick with these keys waiting.
  void Press(std::vector<std::string> keys) {
    keys.push_back("");
    platform.keys = keys;
    platform.nextKey = 0;
    log.str("");
    PlayTick(game, state, view);
  }
  void Press(const std::string& key) { Press(std::vector<std::string>{key}); }
  // Tile c in the run's cell, shown on the board; a command is taken from
  // the stock, as when the player put it there.
  void Put(int x, int y, char c) {
    state.Set(x, y, c);
    if (IsCommand(c)) --state.stock[c + 1];
    game.board.DrawCell(x, y, c);
  }
  void MarkerTo(int x, int y) {
    state.mx = static_cast<std::int16_t>(x);
    state.my = static_cast<std::int16_t>(y);
    view.MarkerMoved(state);
  }
  // The run's marker, which the board must show.
  Cell Marker() const {
    EXPECT_EQ(game.board.mx, state.mx);
    EXPECT_EQ(game.board.my, state.my);
    return {state.mx, state.my};
  }

  Game game{screen};
  BallState state;
  BoardRunView view{game.board, &screen};
  std::ostringstream log;
};

TEST(PlayTick, MarkerMovesByTheNumericBlockWithinTheInteriorAndNotOntoMetal) {
  struct Case {
    const char* what;
    Cell from;
    int scanCode;
    Cell to;
  };
  const Case cases[] = {
      {"Home", {21, 15}, key::kHome, {20, 14}},
      {"Up", {21, 15}, key::kUp, {21, 14}},
      {"PgUp", {21, 15}, key::kPgUp, {22, 14}},
      {"Left", {21, 15}, key::kLeft, {20, 15}},
      {"Right", {21, 15}, key::kRight, {22, 15}},
      {"End", {21, 15}, key::kEnd, {20, 16}},
      {"Down", {21, 15}, key::kDown, {21, 16}},
      {"PgDn", {21, 15}, key::kPgDn, {22, 16}},
      {"right border", {41, 15}, key::kRight, {41, 15}},
      {"left border", {2, 15}, key::kLeft, {2, 15}},
      {"top border", {21, 2}, key::kPgUp, {21, 2}},
      {"bottom border", {21, 29}, key::kDown, {21, 29}},
      {"onto metal", {29, 20}, key::kRight, {29, 20}},
      {"diagonal onto metal, the straight cells free", {29, 21}, key::kPgUp, {29, 21}},
      {"metal to metal", {30, 20}, key::kRight, {31, 20}},
      {"off metal", {30, 20}, key::kLeft, {29, 20}},
  };
  for (const Case& c : cases) {
    Tick t;
    t.Put(30, 20, tile::kMetal);
    t.Put(31, 20, tile::kMetal);
    t.MarkerTo(c.from.x, c.from.y);
    t.Press(key::Extended(c.scanCode));
    EXPECT_EQ(t.Marker(), c.to) << c.what;
  }
}

TEST(PlayTick, DigitKeysPlaceReplaceOrRefuse) {
  struct Case {
    const char* what;
    std::function<void(Tick&)> setUp;
    Cell marker;
    const char* key;
    char cell;  // the marker cell afterwards
    std::array<std::int16_t, 4> stock;
    bool redrawn;
  };
  const Case cases[] = {
      {"on an empty cell", nullptr, {21, 15}, "3", tile::kBridgeCommand, {0, 5, 5, 4}, true},
      {"with none in stock", [](Tick& t) { t.state.stock[1] = 0; }, {21, 15}, "1", ' ', {0, 0, 5, 5}, false},
      {"over another command, given back",
       [](Tick& t) { t.Put(21, 15, tile::kAntigravity); },
       {21, 15},
       "2",
       tile::kBarricade,
       {0, 5, 4, 5},
       true},
      {"over the same command",
       [](Tick& t) { t.Put(21, 15, tile::kBarricade); },
       {21, 15},
       "2",
       tile::kBarricade,
       {0, 5, 4, 5},
       false},
      {"on a wall", [](Tick& t) { t.Put(21, 15, tile::kBrickWall); }, {21, 15}, "1", 'W', {0, 5, 5, 5}, true},
      {"on soil", [](Tick& t) { t.Put(21, 15, tile::kSoil); }, {21, 15}, "1", 'S', {0, 5, 5, 5}, true},
      {"on the ball's cell", nullptr, {10, 10}, "1", ' ', {0, 5, 5, 5}, true},
      {"on the cell ahead, holding a command",
       [](Tick& t) { t.Put(11, 10, tile::kBridgeCommand); },
       {11, 10},
       "1",
       tile::kBridgeCommand,
       {0, 5, 5, 4},
       true},
      {"behind the ball, not bouncing", nullptr, {9, 10}, "1", tile::kAntigravity, {0, 4, 5, 5}, true},
      {"behind the ball while it bounces",
       [](Tick& t) { t.state.run.runState = kBouncing; },
       {9, 10},
       "1",
       ' ',
       {0, 5, 5, 5},
       false},
      {"behind the ball while it bounces off a wall behind that",
       [](Tick& t) {
         t.state.run.runState = kBouncing;
         t.Put(8, 10, tile::kBrickWall);
       },
       {9, 10},
       "1",
       tile::kAntigravity,
       {0, 4, 5, 5},
       true},
      {"above a ball falling upward",
       [](Tick& t) {
         t.state.run.runState = kVerticalPhase;
         t.state.g = -1;
       },
       {30, 9},
       "1",
       ' ',
       {0, 5, 5, 5},
       true},
      {"above a ball falling upward, after its vertical phase",
       [](Tick& t) { t.state.g = -1; },
       {30, 9},
       "1",
       tile::kAntigravity,
       {0, 4, 5, 5},
       true},
  };
  for (const Case& c : cases) {
    Tick t;
    if (c.setUp) c.setUp(t);
    t.MarkerTo(c.marker.x, c.marker.y);
    t.Press(c.key);
    EXPECT_EQ(t.state.At(c.marker.x, c.marker.y), c.cell) << c.what;
    EXPECT_EQ(t.state.stock, c.stock) << c.what;
    EXPECT_EQ(t.log.str().find("\t0\t3\t") != std::string::npos, c.redrawn) << c.what << "\n" << t.log.str();
  }
}

TEST(PlayTick, SpaceAndDeleteGiveACommandBack) {
  for (std::string key : {std::string(" "), key::Extended(key::kDelete)}) {
    Tick t;
    t.Put(12, 10, tile::kBarricade);  // two cells ahead of the ball
    t.Put(12, 9, tile::kBlock);
    t.MarkerTo(12, 10);
    t.Press(key);
    EXPECT_EQ(t.state.At(12, 10), ' ');
    EXPECT_EQ(t.state.stock[2], 5);
    EXPECT_EQ(t.state.fallingBlocks, FallingBlockEntry(12, 9)) << "the block on it may fall now";
    EXPECT_NE(t.log.str().find("\t005\n"), std::string::npos);

    // Nothing to give back on an empty cell, nor on the cell ahead.
    t.MarkerTo(13, 10);
    t.Press(key);
    EXPECT_EQ(t.log.str(), "");
    t.Put(11, 10, tile::kBarricade);
    t.MarkerTo(11, 10);
    t.Press(key);
    EXPECT_EQ(t.state.At(11, 10), tile::kBarricade);
    EXPECT_EQ(t.log.str(), "");
  }
}

TEST(PlayTick, OneKeyPerTickTheRestThrownAway) {
  Tick t;
  t.Press({"3", "2", "1"});
  EXPECT_EQ(t.state.At(21, 15), tile::kBridgeCommand);
  EXPECT_EQ(t.state.stock, (std::array<std::int16_t, 4>{0, 5, 5, 4}));
  EXPECT_EQ(t.platform.nextKey, 4u) << "every waiting key was read";
  t.Press("");
  EXPECT_EQ(t.state.At(21, 15), tile::kBridgeCommand);
}

// A click on a cell walks the marker there as the direction keys would:
// one step every fourth tick, the first in the click's own tick, diagonal
// while both coordinates differ, then straight; it stops before metal and at
// any key, and a click off the board or with the right button does nothing.
TEST(PlayTick, AClickWalksTheMarkerOneCellEveryFourTicks) {
  struct Case {
    const char* what;
    PointerEvent click;
    std::vector<Cell> path;  // the marker after each walk step
  };
  auto at = [](int x, int y, bool secondary = false) {
    auto [px, py] = CellToPixel(x, y);
    return PointerEvent{PointerEvent::kPress, px + 7, py + 9, secondary};
  };
  const Case cases[] = {
      {"down right, then straight down", at(23, 19), {{22, 16}, {23, 17}, {23, 18}, {23, 19}}},
      {"up left, then straight left", at(17, 14), {{20, 14}, {19, 14}, {18, 14}, {17, 14}}},
      {"stops before metal", at(21, 22), {{21, 16}, {21, 17}, {21, 18}, {21, 18}}},
      {"the marker's own cell", at(21, 15), {{21, 15}}},
      {"the status bar", {PointerEvent::kPress, 300, 20}, {{21, 15}}},
      {"the right button", at(23, 15, true), {{21, 15}}},
  };
  for (const Case& c : cases) {
    Tick t;
    t.Put(21, 19, tile::kMetal);
    t.platform.pointer = {c.click};
    std::vector<Cell> path;
    for (size_t tick = 0; tick < 4 * c.path.size(); ++tick) {
      Cell before = t.Marker();
      t.Press("");
      if (tick % 4 == 0)
        path.push_back(t.Marker());
      else
        EXPECT_EQ(t.Marker(), before) << c.what << ": moved between steps, tick " << tick;
    }
    EXPECT_EQ(path, c.path) << c.what;
  }

  Tick cancelled;
  cancelled.platform.pointer = {at(30, 15)};
  cancelled.Press("");
  cancelled.Press("1");  // any key, here one that places a command
  for (int tick = 0; tick < 12; ++tick) cancelled.Press("");
  EXPECT_EQ(cancelled.Marker(), (Cell{22, 15})) << "a key ends the walk";
  EXPECT_EQ(cancelled.state.At(22, 15), tile::kAntigravity);
}

TEST(PlayTick, BlockClockStepsBlocksOnEveryFourthCallAndWrapsAt60) {
  Tick t;
  t.Put(20, 5, tile::kBlock);
  t.state.fallingBlocks = FallingBlockEntry(20, 5);
  t.state.blockClock = 57;
  t.Press("");
  t.Press("");
  EXPECT_EQ(t.state.blockClock, 59);
  EXPECT_EQ(t.state.At(20, 5), 'B');
  t.Press("");
  EXPECT_EQ(t.state.blockClock, 0);
  EXPECT_EQ(t.state.At(20, 6), 'B');
  for (int n = 0; n < 4; ++n) t.Press("");
  EXPECT_EQ(t.state.blockClock, 4);
  EXPECT_EQ(t.state.At(20, 7), 'B');
}

TEST(PlayTick, EscEndsTheRunAndInfoKeysOpenTheWindow) {
  Tick t;
  t.Press("\x1b");
  EXPECT_EQ(t.state.run.runState, kRunOver);
  for (std::string key : {key::Extended(key::kF1), std::string("/"), std::string("?")}) {
    Tick info;
    info.Press({key, "", "\r"});
    EXPECT_NE(info.log.str().find("Level Info"), std::string::npos);
  }
}

// CellIsClearOfBall: the ball (10, 10) takes its own cell and the one ahead;
// falling upward in its vertical phase, the whole row above it too.
TEST(Cells, ClearOfBall) {
  struct Case {
    int h, g;
    std::int16_t state;
    int x, y;
    bool clear;
  };
  const Case cases[] = {
      {1, 1, 0, 10, 10, false},
      {1, 1, 0, 11, 10, false},
      {1, 1, 0, 9, 10, true},
      {-1, 1, 0, 9, 10, false},
      {-1, 1, 0, 11, 10, true},
      {0, 1, 0, 11, 10, true},
      {1, 1, 0, 10, 9, true},
      {1, -1, kVerticalPhase, 30, 9, false},
      {1, -1, 0, 30, 9, true},
      {1, 1, kVerticalPhase, 10, 9, true},
      {1, -1, kVerticalPhase, 10, 11, true},
  };
  for (const Case& c : cases) {
    BallState s;
    s.x = s.y = 10;
    s.h = static_cast<std::int16_t>(c.h);
    s.g = static_cast<std::int16_t>(c.g);
    s.run.runState = c.state;
    EXPECT_EQ(CellIsClearOfBall(s, c.x, c.y), c.clear)
        << "h " << c.h << " g " << c.g << " state " << c.state << " cell " << c.x << "," << c.y;
  }
}

// A stack comes apart as it falls: the upper block is listed only when the
// one below it moves, and a block the ball is under waits in the list.
TEST(Cells, DropBlocksStepsAndCompactsTheList) {
  Tick t;
  BallState& s = t.state;
  t.Put(20, 5, tile::kBlock);
  t.Put(20, 4, tile::kBlock);
  t.Put(10, 8, tile::kBlock);
  t.Put(10, 9, tile::kBlock);
  t.Put(30, 28, tile::kBlock);
  t.Put(30, 29, tile::kBrickWall);
  s.fallingBlocks = FallingBlockEntry(20, 5) + FallingBlockEntry(30, 28) + FallingBlockEntry(10, 9);
  DropBlocks(s, &t.view);
  EXPECT_EQ(s.At(20, 6), 'B');
  EXPECT_EQ(s.At(20, 4), 'B') << "the upper block waits a step";
  EXPECT_EQ(s.At(10, 9), 'B') << "the ball is below";
  EXPECT_EQ(s.fallingBlocks, FallingBlockEntry(10, 9) + FallingBlockEntry(20, 4) + FallingBlockEntry(20, 6));
  DropBlocks(s, &t.view);
  EXPECT_EQ(s.At(20, 5), 'B');
  EXPECT_EQ(s.At(20, 7), 'B');
  // The board shows the run's cells: blocks in rows 5 and 7, rows 4 and 6
  // emptied.
  auto square = [&t](int y) {
    auto [px, py] = CellToPixel(20, y);
    return t.display.Capture(px, py, px + 15, py + 15);
  };
  EXPECT_TRUE(square(5) == square(7));
  EXPECT_TRUE(square(4) == square(6));
  EXPECT_FALSE(square(4) == square(5));

  // VacateCell lists a block resting on the cell only once.
  s.fallingBlocks.clear();
  t.Put(25, 10, tile::kSoil);
  t.Put(25, 9, tile::kBlock);
  VacateCell(s, &t.view, 25, 10);
  VacateCell(s, &t.view, 25, 10);
  EXPECT_EQ(s.fallingBlocks, FallingBlockEntry(25, 9));
}

TEST(StatusBar, FullBarThenCountsOnly) {
  Tick t;
  t.game.level.title = "Deep Pit";
  // One, three and three digits: shorter counts are filled with zeros, so 7 is written as 007.
  t.game.level.commandStock = {0, 7, 100, 255};
  DrawStatusBar(t.screen, t.game.level, kFullBar);
  EXPECT_EQ(t.log.str(),
            "550\t8\t3\tMorvantile\n10\t0\t3\tANTIGRAVITY:\n140\t0\t3\tBARRICADE:\n254\t0\t3\tBRIDGE:\n"
            "15\t14\t1\tDeep Pit\n106\t0\t3\t007\n220\t0\t3\t100\n314\t0\t3\t255\n");
  EXPECT_TRUE(test::MatchesGolden(t.display, "status-bar"));
  t.log.str("");
  t.game.level.commandStock[1] = 0;
  DrawStatusBar(t.screen, t.game.level, kCountsOnly);
  EXPECT_EQ(t.log.str(), "106\t0\t3\t000\n220\t0\t3\t100\n314\t0\t3\t255\n");

  t.log.str("");
  t.game.level.title = "";
  DrawStatusBar(t.screen, t.game.level, kFullBar);
  // The title is the one text written at height 14 in mode 1, so the pattern finds it whatever it
  // says.
  EXPECT_EQ(t.log.str().find("\t14\t1\t"), std::string::npos) << "no title line when untitled";
}

// Giving back commands can push a count to four digits; all four are shown,
// and the fourth place is wiped when the count drops below 1000 again.
TEST(StatusBar, FourDigitCountsAndTheFourthPlaceWiped) {
  Tick t;
  DrawStatusBar(t.screen, t.game.level, kFullBar);
  // Taken with the fixture's stock of five each. The last update below returns to those same
  // counts, so the two pictures can be compared pixel by pixel.
  const Image fresh = t.display.Capture(0, 0, 639, 31);
  t.game.level.commandStock = {0, 1000, 5, 5};
  t.log.str("");
  DrawStatusBar(t.screen, t.game.level, kCountsOnly);
  // Thirteen characters are exactly the first log line, tabs and line end included; the other two
  // counts are left out of the comparison.
  EXPECT_EQ(t.log.str().substr(0, 13), "106\t0\t3\t1000\n");
  t.game.level.commandStock = {0, 5, 5, 5};
  DrawStatusBar(t.screen, t.game.level, kCountsOnly);
  EXPECT_TRUE(t.display.Capture(0, 0, 639, 31) == fresh) << "a stale fourth digit is left";
}

TEST(LevelInfo, PluralKeepsTheSingularUpToOne) {
  // Zero takes the singular as well, which is why the info window below says "costs 0 point."
  EXPECT_EQ(Plural(" point", 0), " point");
  EXPECT_EQ(Plural(" point", 1), " point");
  EXPECT_EQ(Plural(" point", 2), " points");
}

TEST(LevelInfo, LinesAndTheScreenPutBack) {
  struct Case {
    std::int16_t fallLimit, cost, timeCost;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {10,
       10,
       1,
       {"You can fall through 10 units.", "Antigravity costs 10 points.", "Barricade costs 10 points.",
        "Bridge costs 10 points.", "Each Time Unit costs 1 point."}},
      {1,
       0,
       0,
       {"You can fall through 1 unit.", "Antigravity costs 0 point.", "Barricade costs 0 point.",
        "Bridge costs 0 point.", "Each Time Unit costs 0 point."}},
  };
  for (const Case& c : cases) {
    Tick t;
    Level& l = t.game.level;
    l.fallLimit = c.fallLimit;
    l.commandCost = {0, c.cost, c.cost, c.cost};
    l.timeCost = c.timeCost;
    t.game.board.PlaceTile(15, 8, tile::kSoil);
    t.game.board.MoveMarker(16, 8);
    // The ball stretched over two cells under the window.
    for (int k = 0; k <= 16; ++k) t.display.Place(t.screen.ballImage, 227 + k, 134, RasterOp::kXor);
    const Image before = t.display.Capture(0, 0, 639, 479);
    t.platform.keys = {"\r"};
    t.platform.nextKey = 0;
    bool seen = false;
    t.platform.onPoll = [&] {
      if (!seen && c.cost == 10) {
        EXPECT_TRUE(test::MatchesGolden(t.display, "level-info"));
      }
      seen = true;
    };
    ShowLevelInfo(t.screen, l);
    std::string expected = "280\t107\t5\tLevel Info\n";
    const int ys[] = {130, 150, 166, 182, 198};
    for (int i = 0; i < 5; ++i)
      expected += std::to_string(320 - 4 * static_cast<int>(c.lines[i].size())) + "\t" + std::to_string(ys[i]) +
                  "\t3\t" + c.lines[i] + "\n";
    EXPECT_EQ(t.log.str().substr(0, expected.size()), expected);
    EXPECT_TRUE(t.display.Capture(0, 0, 639, 479) == before) << "the window left a trace";
  }
}

}  // namespace
}  // namespace morv
