// The rules as a plain value against the game that draws: random small
// levels and random keys, played once by PlayLevel on the headless backend
// and once by the rules alone; at every tick both must hold the same cells,
// ball, directions, stock and marker, and the runs the same result.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "base/keys.h"
#include "play/ball_engine.h"
#include "play/ball_rules.h"
#include "play/high_scores.h"
#include "play_harness.h"
#include "random_level.h"
#include "shell/startup.h"
#include "world/text_level.h"

namespace morv {
namespace {

// What both sides must agree on at a tick.
struct Seen {
  Level level;  // grid, ball, directions, stock
  int mx, my;
  bool operator==(const Seen&) const = default;
};

// Hands out one scripted key at the first poll of every tick of the run
// and records the game as that tick finds it; the closing message gets
// Enter.
class TickKeys : public test::AnsweringPlatform {
 public:
  TickKeys(const Display& d, Game*& game) : test::AnsweringPlatform(d, Script{}), game_(game) {}

  std::string PollKey() override {
    const std::string written = log.str();
    if (written.find("You are dead.") != std::string::npos || written.find("You have done it!") != std::string::npos)
      return test::AnsweringPlatform::PollKey();
    if (lastWasKey_) return lastWasKey_ = false, "";
    // A game that runs on past the rules' end has differed long before.
    if (seen.size() > limit) throw ProgramExit{4};
    // The game's run as it stands, and the marker its board shows.
    Seen now{game_->level, game_->board.mx, game_->board.my};
    if (game_->liveRun) StoreInLevel(*game_->liveRun, now.level);
    seen.push_back(now);
    const size_t tick = seen.size() - 1;
    const std::string key = tick < keys.size() ? keys[tick] : "";
    lastWasKey_ = !key.empty();
    return key;
  }

  std::ostringstream log;
  size_t limit = 0;
  std::vector<std::string> keys;
  std::vector<Seen> seen;

 private:
  Game*& game_;
  bool lastWasKey_ = false;
};

const std::vector<std::string>& KeyChoices() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k{"1", "2", "3", " ", key::Extended(key::kDelete)};
    for (const DirectionKey& d : kDirectionKeys) k.push_back(key::Extended(d.scanCode));
    return k;
  }();
  return keys;
}

TEST(BallRules, AgreeWithTheDrawnGameAtEveryTick) {
  std::mt19937 random(20);
  int runsWithCommandsUsed = 0, exits = 0;
  const int rounds = 150 / test::kRandomLevelShare;
  for (int round = 0; round < rounds; ++round) {
    auto next = [&random](int n) { return static_cast<int>(random() % n); };
    Level level = test::RandomSmallLevel(next, 4 + next(10), 3 + next(8));
    std::vector<std::string> keys(1500);
    for (std::string& k : keys) k = next(6) ? "" : KeyChoices()[next(static_cast<int>(KeyChoices().size()))];
    if (round % 10 == 9) keys[next(800)] = std::string(1, key::kEsc);

    Display display;
    Game* gameRef = nullptr;
    TickKeys platform(display, gameRef);
    platform.keys = keys;
    Screen screen(display, platform);
    screen.textLog = [&log = platform.log](const std::string& line) { log << line; };
    Game game(screen);
    gameRef = &game;
    SetUpProgram(game, false, 1);
    game.level = level;
    game.blockClock = static_cast<std::int16_t>(next(60));
    const Level before = game.level;

    // The rules alone, with a tick limit that stands for a run without end.
    BallState s = StartState(level, game.blockClock);
    std::vector<Seen> pure;
    TickPoint point;
    while (pure.size() < keys.size() + 2000 && AdvanceToTick(s, nullptr, point)) {
      ASSERT_EQ(s.tick, static_cast<std::int64_t>(pure.size())) << "the run's tick counts the calls of the controls";
      TickControls(s, nullptr);
      Seen seen{level, s.mx, s.my};
      StoreInLevel(s, seen.level);
      pure.push_back(seen);
      ApplyAction(s, nullptr, ActionOfKey(pure.size() <= keys.size() ? keys[pure.size() - 1] : ""));
    }
    if (!s.Ended()) continue;  // the game would run on for ever

    platform.limit = pure.size();
    int result = -2;
    try {
      result = PlayLevel(game);
    } catch (const ProgramExit&) {
    }
    ASSERT_EQ(platform.seen.size(), pure.size()) << "round " << round;
    for (size_t t = 0; t < pure.size(); ++t)
      ASSERT_EQ(platform.seen[t], pure[t]) << "round " << round << ", tick " << t;
    EXPECT_EQ(result, RunResult(s)) << "round " << round;
    Level end = level;
    StoreInLevel(s, end);
    EXPECT_TRUE(game.level == end) << "round " << round;
    if (result >= 0) ++exits;
    if (CommandValue(end) != CommandValue(before)) ++runsWithCommandsUsed;
  }
  // The random levels must exercise what they are for.
  EXPECT_GT(exits, rounds / 15);
  EXPECT_GT(runsWithCommandsUsed, rounds / 30);
}

// A block the ball pushes on is listed as falling when the cell below its
// new place is free (a command cell is), with no look for an entry already
// there; on anything else it is not listed.
TEST(BallRules, APushedBlockIsListedOverAFreeCell) {
  struct Case {
    char below;
    std::string listed;
  };
  const Case cases[] = {
      {' ', FallingBlockEntry(4, 2)}, {'1', FallingBlockEntry(4, 2)}, {'S', ""}, {'W', ""}, {'B', ""}};
  for (const Case& c : cases) {
    Level level;
    std::string error;
    ASSERT_TRUE(ParseTextLevel(test::TextLevel("", {"*B", std::string("WW") + c.below, "WWW"}), level, error)) << error;
    BallState s = StartState(level, 0);
    ASSERT_EQ(s.fallingBlocks, "");
    // Without the controls' block steps, the list keeps what the push added.
    TickPoint point;
    while (s.run.timeUnits == 0) ASSERT_TRUE(AdvanceToTick(s, nullptr, point));
    EXPECT_EQ(s.At(4, 2), tile::kBlock) << c.below;
    EXPECT_EQ(s.fallingBlocks, c.listed) << c.below;
  }
}

// Every event heard once: on random small levels and keys, the effects the
// rules report are counted against what the run's state shows happened
// (steps taken, turns, soil gone, bridges made, commands placed and taken
// back, marker moves that did not move it, the ending).
class Tally : public RunView {
 public:
  void Heard(const BallState&, Sound sound) override { ++count[static_cast<int>(sound)]; }
  int operator[](Sound sound) const { return count[static_cast<int>(sound)]; }
  std::array<int, kSoundCount> count{};
};

TEST(BallRules, EveryEventIsHeardOnce) {
  std::mt19937 random(41);
  int ended = 0, turns = 0, placed = 0;
  const int rounds = 150 / test::kRandomLevelShare;
  for (int round = 0; round < rounds; ++round) {
    auto next = [&random](int n) { return static_cast<int>(random() % n); };
    BallState s =
        StartState(test::RandomSmallLevel(next, 4 + next(10), 3 + next(8)), static_cast<std::int16_t>(next(60)));
    Tally heard;
    std::array<int, kSoundCount> seen{};
    auto saw = [&seen](Sound sound) { ++seen[static_cast<int>(sound)]; };
    int lastH = s.h;  // the direction before a wait for a block, whose h is 0
    TickPoint point;
    BallState before = s;
    auto changes = [&](const BallState& from, const BallState& to) {
      if (to.x != from.x) saw(Sound::kRoll);
      if (to.h != 0 && to.h == -lastH)
        saw(to.At(to.x + lastH, to.y) == tile::kValveLeft || to.At(to.x + lastH, to.y) == tile::kValveRight
                ? Sound::kValve
                : Sound::kBounce);
      if (to.h != 0) lastH = to.h;
      for (int i = 0; i < kGridWidth * kGridHeight; ++i) {
        if (from.grid[i] == tile::kSoil && to.grid[i] == tile::kEmpty) saw(Sound::kDig);
        if (from.grid[i] != to.grid[i] && (to.grid[i] == tile::kBridgeDown || to.grid[i] == tile::kBridgeUp))
          saw(Sound::kBridge);
      }
    };
    for (int tick = 0; tick < 3000 && AdvanceToTick(s, &heard, point); ++tick) {
      changes(before, s);
      TickControls(s, &heard);
      const Action action = next(5) ? Action::kNone : static_cast<Action>(1 + next(static_cast<int>(Action::kRemove)));
      const BallState held = s;
      ApplyAction(s, &heard, action);
      const char was = held.At(held.mx, held.my), now = s.At(s.mx, s.my);
      if (action >= Action::kHome && action <= Action::kPgDn && s.mx == held.mx && s.my == held.my)
        saw(Sound::kRefused);
      if (action >= Action::kAntigravity && action <= Action::kBridge && now != was && IsCommand(now))
        saw(Sound::kPlace);
      if (action == Action::kRemove && IsCommand(was) && now == tile::kEmpty) saw(Sound::kTakeBack);
      before = s;
    }
    changes(before, s);
    if (!s.Ended()) continue;
    ++ended;
    if (s.ending == Ending::kExit) saw(Sound::kExit);
    if (s.ending == Ending::kFall) saw(Sound::kCrash);
    if (s.run.runState & kRunOver) saw(Sound::kDeath);
    for (Sound sound : {Sound::kRoll, Sound::kBounce, Sound::kValve, Sound::kDig, Sound::kBridge, Sound::kPlace,
                        Sound::kTakeBack, Sound::kRefused, Sound::kExit, Sound::kCrash, Sound::kDeath})
      EXPECT_EQ(heard[sound], seen[static_cast<int>(sound)]) << SoundName(sound) << ", round " << round;
    turns += heard[Sound::kBounce] + heard[Sound::kValve];
    placed += heard[Sound::kPlace];
  }
  // The random levels must exercise what they are for (soil is rare in
  // them: the recorded run sounds_of_a_run digs).
  EXPECT_GT(ended, rounds / 5);
  EXPECT_GT(turns, 0);
  EXPECT_GT(placed, 0);
}

TEST(BallRules, ACopyGoesOnAsTheOriginalAndHashesAlike) {
  std::mt19937 random(7);
  auto next = [&random](int n) { return static_cast<int>(random() % n); };
  BallState a = StartState(test::RandomSmallLevel(next, 12, 8), 3);
  TickPoint point;
  for (int t = 0; t < 100 && AdvanceToTick(a, nullptr, point); ++t) TickControls(a, nullptr);
  BallState b = a;
  EXPECT_EQ(HashState(a), HashState(b));
  for (int t = 0; t < 300; ++t) {
    const bool more = AdvanceToTick(a, nullptr, point);
    ASSERT_EQ(more, AdvanceToTick(b, nullptr, point));
    if (!more) break;
    TickControls(a, nullptr);
    TickControls(b, nullptr);
  }
  EXPECT_TRUE(a == b);
  b.mx = static_cast<std::int16_t>(b.mx + 1);
  EXPECT_NE(HashState(a), HashState(b));
}

}  // namespace
}  // namespace morv
