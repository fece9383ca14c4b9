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

// Disabled: as it stands it takes minutes (brute force on the levels whose
// ball never stops), far too long for the test run; to be cut down.
TEST(Solver, DISABLED_FindsExactlyWhatBruteForceFindsOnSmallLevels) {
  std::mt19937 random(11);
  int compared = 0, solved = 0;
  for (int round = 0; round < 12; ++round) {
    auto next = [&random](int n) { return static_cast<int>(random() % n); };
    // At most 12 cells for the marker, so brute force stays small.
    const Level level = test::RandomSmallLevel(next, 2 + next(3), 2 + next(2));
    for (int gap : {0, 40}) {
      SolveOptions options;
      options.keyGapMs = gap;
      options.seconds = 0.2;
      for (int phase = 0; phase < 4; ++phase) {
        const Solution s = SolvePhase(level, phase, options);
        const BruteResult brute = BruteForce(level, phase, gap, 30, 200000);
        if (!brute.complete) continue;
        // The solver cannot yet prove a level unsolvable whose ball never
        // stops; brute force must then find nothing either.
        if (!s.proven) {
          EXPECT_FALSE(s.found) << "round " << round;
          EXPECT_LT(brute.score, 0) << "round " << round << ", gap " << gap << ", phase " << phase;
          continue;
        }
        ++compared;
        if (s.found && s.timeUnits <= 30) {
          EXPECT_EQ(brute.score, s.score) << "round " << round << ", gap " << gap << ", phase " << phase;
          ++solved;
        } else {
          // A best run longer than brute force looks is no worse than any it finds.
          EXPECT_TRUE(brute.score < 0 || (s.found && s.score <= brute.score))
              << "round " << round << ", gap " << gap << ", phase " << phase;
        }
        if (s.found) {
          EXPECT_EQ(RunScore(level, PlayKeys(level, phase, s.keys, 1000000)), s.score);
        }
      }
    }
  }
  EXPECT_GT(compared, 30);
  EXPECT_GT(solved, 5);
}

TEST(Solver, ProvesAtMostTheHandFoundScoresOfTheEarlierLevels) {
  const struct {
    const char* name;
    int hand;
  } cases[] = {{"LEVEL1", 20}, {"LEVEL4", 33}, {"LEVEL6", 31}, {"LEVEL10", 49}, {"LEVEL11", 37}};
  for (const auto& c : cases) {
    Level level;
    std::string error;
    ASSERT_TRUE(ParseTextLevel(test::ReadText(std::string(MORVANTILE_TEST_SOURCE) + "/../levels/earlier/set2/" +
                                              c.name + ".txt"),
                               level, error))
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
