// The solver against brute force on small random levels (every key or none
// at every tick, for each block-clock phase and both key models), and its
// proven scores on the earlier bundled levels against the scores found there
// by hand.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace morv
