// The solver against brute force on small random levels (every key or none
// at every tick, for each block-clock phase and both key models), and its
// proven scores on the earlier bundled levels against the scores found there
// by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "random_level.h"
#include "solver/solver.h"
#include "test_support.h"
#include "world/text_level.h"

namespace morv {
namespace {

TEST(Solver, FindsExactlyWhatBruteForceFindsOnSmallLevels) {
  std::mt19937 random(11);
  int levels = 0, compared = 0, solved = 0;
  for (int round = 0; round < 300 && levels < 12 / test::kRandomLevelShare; ++round) {
    auto next = [&random](int n) { return static_cast<int>(random() % n); };
    // Metal all round: the marker reaches at most 12 cells. Only levels
    // that the ball does not solve alone.
    Level level = test::RandomSmallLevel(next, 3 + next(2), 2 + next(2), tile::kMetal);
    for (int k = 1; k <= 3; ++k) level.commandStock[k] = 1;
    if (RunScore(level, PlayKeys(level, 0, {}, 100'000)) >= 0) continue;
    ++levels;
    for (int gap : {0, 40}) {
      SolveOptions options;
      options.keyGapMs = gap;
      options.maxTimeUnits = 30;
      for (int phase : {0, 3}) {
        const BruteResult brute = BruteForce(level, phase, gap, 30, 60'000);
        if (!brute.complete) continue;
        const Solution s = SolvePhase(level, phase, options);
        ASSERT_TRUE(s.proven) << "round " << round;
        EXPECT_EQ(s.found ? s.score : -1, brute.score) << "round " << round << ", gap " << gap << ", phase " << phase;
        ++compared;
        if (!s.found) continue;
        ++solved;
        EXPECT_EQ(RunScore(level, PlayKeys(level, phase, s.keys, 1'000'000)), s.score) << "round " << round;
      }
    }
  }
  EXPECT_GT(compared, 15 / test::kRandomLevelShare);
  EXPECT_GT(solved, 3 / test::kRandomLevelShare);
}

TEST(Solver, ProvesAtMostTheHandFoundScoresOfTheEarlierLevels) {
  const struct {
    const char* name;
    int hand;
  } cases[] = {{"LEVEL1", 20}, {"LEVEL4", 33}, {"LEVEL6", 31}, {"LEVEL10", 49}, {"LEVEL11", 37}};
  for (const auto& c : cases) {
    Level level;
    std::string error;
    ASSERT_TRUE(ParseTextLevel(
        test::ReadText(std::string(MORVANTILE_TEST_SOURCE) + "/../levels/earlier/set2/" + c.name + ".txt"), level,
        error))
        << error;
    SolveOptions options;
    options.keyGapMs = 0;
    options.seconds = 20;
    const Solution s = SolvePhase(level, 0, options);
    EXPECT_TRUE(s.proven) << c.name;
    EXPECT_TRUE(s.found) << c.name;
    EXPECT_LE(s.score, c.hand) << c.name;
    EXPECT_EQ(RunScore(level, PlayKeys(level, 0, s.keys, 1'000'000)), s.score) << c.name;
  }
}

// Small levels whose ball, left alone, runs for ever: the solver and the
// brute force both decide them with no horizon on the time units (a state
// that comes back no better than before ends its line of search), and agree.
TEST(Solver, DecidesLevelsWhoseBallRunsForEver) {
  std::mt19937 random(23);
  int levels = 0, solved = 0;
  for (int round = 0; round < 2000 && levels < 8 / test::kRandomLevelShare; ++round) {
    auto next = [&random](int n) { return static_cast<int>(random() % n); };
    Level level = test::RandomSmallLevel(next, 3 + next(2), 2 + next(2), tile::kMetal);
    for (int k = 1; k <= 3; ++k) level.commandStock[k] = static_cast<std::int16_t>(next(2));
    if (PlayKeys(level, 0, {}, 20'000).Ended()) continue;  // only a ball that never stops
    for (int gap : {0, 40}) {
      const BruteResult brute = BruteForce(level, 0, gap, kMaxTimeUnits, 100'000);
      if (!brute.complete) continue;
      if (gap == 0) ++levels;
      SolveOptions options;
      options.keyGapMs = gap;
      options.seconds = 0;
      options.maxStates = 20'000'000;
      options.memoryMb = 0;  // the sanitizers take far more than the search
      const Solution s = SolvePhase(level, 0, options);
      ASSERT_TRUE(s.proven) << "round " << round << ", gap " << gap << "\n" << FormatTextLevel(level);
      EXPECT_EQ(s.found ? s.score : -1, brute.score) << "round " << round << ", gap " << gap << "\n"
                                                     << FormatTextLevel(level);
      solved += s.found;
    }
  }
  EXPECT_GT(levels, 4 / test::kRandomLevelShare);
  // The sanitizers' few levels may all be unsolvable; the fixture below
  // solves one for certain.
  if (test::kRandomLevelShare == 1) {
    EXPECT_GT(solved, 0);
  }
}

// A ball that bounces between two walls under an exit in the ceiling: no
// stock leaves it bouncing for ever, which is proven unsolvable; one
// antigravity sends it up.
TEST(Solver, ProvesARunawayUnsolvableOrSolvesIt) {
  std::string rows = "grid:\n";
  for (const std::string row : {"WWWFWWWW", "W *    W", "WWWWWWWW"}) rows += row + std::string(32, 'M') + "\n";
  for (int y = 3; y < 28; ++y) rows += std::string(40, 'M') + "\n";
  for (const auto& [stock, want] : {std::pair{"stock: 0 0 0\n", -1}, std::pair{"stock: 1 0 0\n", 18}}) {
    Level level;
    std::string error;
    ASSERT_TRUE(ParseTextLevel(std::string(stock) + "initial-square: 5 3\n" + rows, level, error)) << error;
    for (int gap : {0, 40}) {
      SolveOptions options;
      options.keyGapMs = gap;
      const Solution s = SolvePhase(level, 0, options);
      EXPECT_TRUE(s.proven) << stock << gap;
      EXPECT_EQ(s.found ? s.score : -1, want) << stock << gap;
      const BruteResult brute = BruteForce(level, 0, gap, kMaxTimeUnits, 1'000'000);
      EXPECT_TRUE(brute.complete);
      EXPECT_EQ(brute.score, want) << stock << gap;
    }
  }
}

// A corridor with a hole one cell deep, in which a ball bounces for ever,
// and an exit in the floor beyond it: only a bridge picked just before the
// hole crosses it; a bridge picked anywhere else is used up for nothing,
// which the search does not try. The brute force, which tries every key,
// agrees on each stock, and a second bridge changes nothing.
TEST(Solver, AgreesWithBruteForceWhereACommandWouldBeUsedUpForNothing) {
  std::string rows = "grid:\n";
  for (const std::string row : {"WWWWWWWWW", "W*     WW", "WWWW WEWW"}) rows += row + std::string(31, 'M') + "\n";
  for (int y = 3; y < 28; ++y) rows += std::string(40, 'M') + "\n";
  std::int32_t oneBridge = -2;
  for (const char* stock : {"stock: 0 0 0\n", "stock: 0 0 1\n", "stock: 0 0 2\n"}) {
    Level level;
    std::string error;
    ASSERT_TRUE(ParseTextLevel(std::string(stock) + "initial-square: 3 2\n" + rows, level, error)) << error;
    for (int gap : {0, 40}) {
      const BruteResult brute = BruteForce(level, 0, gap, 30, 2'000'000);
      ASSERT_TRUE(brute.complete) << stock << gap;
      SolveOptions options;
      options.keyGapMs = gap;
      options.maxTimeUnits = 30;
      const Solution s = SolvePhase(level, 0, options);
      EXPECT_TRUE(s.proven) << stock << gap;
      EXPECT_EQ(s.found ? s.score : -1, brute.score) << stock << gap;
      if (level.commandStock[3] == 0) {
        EXPECT_FALSE(s.found) << gap;
      } else if (level.commandStock[3] == 1 && gap == 0) {
        oneBridge = s.score;
      } else if (level.commandStock[3] == 2) {
        EXPECT_EQ(s.score, oneBridge) << gap;
      }
    }
  }
  EXPECT_GT(oneBridge, 0);
}

Level BundledLevel(const std::string& name) {
  Level level;
  std::string error;
  EXPECT_TRUE(
      ParseTextLevel(test::ReadText(std::string(MORVANTILE_TEST_SOURCE) + "/../levels/" + name + ".txt"), level, error))
      << error;
  return level;
}

// From any point of the best run with a key at every tick, the best that is
// left is the same score, and its keys, after the run's own keys so far,
// play to it from the level's start.
TEST(Solver, SolvesOnFromAnyPointOfARun) {
  for (const char* name : {"LEVEL13", "LEVEL6", "LEVEL12"}) {
    const Level level = BundledLevel(name);
    SolveOptions options;
    options.keyGapMs = 0;
    const Solution whole = SolvePhase(level, 0, options);
    ASSERT_TRUE(whole.found && whole.proven) << name;
    for (const std::int32_t at : {std::int32_t{0}, whole.keys.back().tick / 2, whole.keys.back().tick + 1}) {
      std::vector<TimedKey> before;
      for (const TimedKey& k : whole.keys)
        if (k.tick < at) before.push_back(k);
      const Solution rest = SolveFrom(level, PlayKeys(level, 0, before, at), options);
      ASSERT_TRUE(rest.found && rest.proven) << name << " from tick " << at;
      EXPECT_EQ(rest.score, whole.score) << name << " from tick " << at;
      std::vector<TimedKey> all = before;
      for (TimedKey k : rest.keys) all.push_back({k.tick + at, k.action});
      EXPECT_EQ(RunScore(level, PlayKeys(level, 0, all, 1'000'000)), whole.score) << name << " from tick " << at;
    }
  }
}

// The threads share one phase's search, and the best, the proof and, for
// the report's mouse model, the tightest slack and the very run (among the
// equally good, the one a single thread finds first) come out the same on
// every thread count: on the small random levels the brute force
// decides (as it decides them), on the bundled levels (a share of them
// under the sanitizers) and on the smallest full-board room, under the three models the report uses. Each answer's
// keys play to its score.
TEST(Solver, GivesTheSameAnswerOnEveryThreadCount) {
  std::vector<std::pair<std::string, Level>> levels;
  std::mt19937 random(5);
  for (int round = 0; round < 300 && levels.size() < 10u / test::kRandomLevelShare; ++round) {
    auto next = [&random](int n) { return static_cast<int>(random() % n); };
    Level level = test::RandomSmallLevel(next, 3 + next(2), 2 + next(2), tile::kMetal);
    for (int k = 1; k <= 3; ++k) level.commandStock[k] = 1;
    if (RunScore(level, PlayKeys(level, 0, {}, 100'000)) >= 0) continue;
    if (!BruteForce(level, 0, 0, 30, 60'000).complete || !BruteForce(level, 0, 40, 30, 60'000).complete) continue;
    levels.push_back({"round " + std::to_string(round), level});
  }
  const size_t randomLevels = levels.size();
  for (int n = 1; n <= 20; n += test::kRandomLevelShare)
    levels.push_back({"LEVEL" + std::to_string(n), BundledLevel("LEVEL" + std::to_string(n))});
  {
    Level room;
    std::string error;
    ASSERT_TRUE(ParseTextLevel(test::ReadText(std::string(MORVANTILE_TEST_SOURCE) + "/../bench/levels/ROOM16.txt"),
                               room, error))
        << error;
    levels.push_back({"ROOM16", room});
  }
  const struct {
    int gap;
    bool mouse;
  } models[] = {{0, false}, {40, false}, {40, true}};
  auto tightest = [](const Solution& s) {
    return s.slack.empty() ? -1 : *std::min_element(s.slack.begin(), s.slack.end());
  };
  for (size_t i = 0; i < levels.size(); ++i) {
    const auto& [name, level] = levels[i];
    for (const auto& model : models) {
      const std::string what = name + ", gap " + std::to_string(model.gap) + (model.mouse ? " with the mouse" : "");
      SolveOptions options;
      options.keyGapMs = model.gap;
      options.mouse = options.mostSlack = model.mouse;
      if (i < randomLevels) options.maxTimeUnits = 30;
      const Solution one = SolvePhase(level, 0, options);
      ASSERT_TRUE(one.proven) << what;
      if (i < randomLevels && !model.mouse) {
        EXPECT_EQ(one.found ? one.score : -1, BruteForce(level, 0, model.gap, 30, 60'000).score) << what;
      }
      for (int threads : {2, 4}) {
        options.threads = threads;
        const Solution s = SolvePhase(level, 0, options);
        EXPECT_TRUE(s.proven) << what << ", " << threads << " threads";
        EXPECT_EQ(s.found, one.found) << what << ", " << threads << " threads";
        if (!s.found || !one.found) continue;
        EXPECT_EQ(s.score, one.score) << what << ", " << threads << " threads";
        if (model.mouse) {
          EXPECT_EQ(tightest(s), tightest(one)) << what << ", " << threads << " threads";
          EXPECT_EQ(s.keys, one.keys) << what << ", " << threads << " threads";
        } else {
          EXPECT_EQ(RunScore(level, PlayKeys(level, 0, s.keys, 1'000'000)), s.score) << what << ", " << threads;
        }
      }
    }
  }
}

// A budget of states gives the same answer every time, keeps to the budget,
// and claims no proof when it ran out.
TEST(Solver, StateBudgetIsKeptAndGivesTheSameAnswerEveryTime) {
  const Level level = BundledLevel("LEVEL20");
  SolveOptions options;
  options.seconds = 0;
  options.maxStates = 20'000;
  const Solution first = SolvePhase(level, 0, options);
  EXPECT_FALSE(first.proven);
  EXPECT_LE(first.states, options.maxStates);
  for (int threads : {1, 4}) {
    options.threads = threads;
    const Solution again = SolvePhase(level, 0, options);
    EXPECT_EQ(again.found, first.found);
    EXPECT_EQ(again.score, first.score);
    EXPECT_EQ(again.states, first.states);
    EXPECT_EQ(again.keys, first.keys);
  }
}

}  // namespace
}  // namespace morv
