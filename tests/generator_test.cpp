// The level generator: the same recipe gives the same bytes whatever the
// threads and however the work is sliced, and every level it keeps holds
// what it promises, checked by the designer's report on all four phases
// and by variants of the level made from its text, as the bundled levels'
// ideas are checked.
#include "generator/generator.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "base/files.h"
#include "play/ball_rules.h"
#include "solver/level_report.h"
#include "world/text_level.h"

namespace morv {
namespace {

TEST(Generator, ParsesIdeasSizesAndDates) {
  struct IdeasCase {
    const char* text;
    bool ok;
    std::size_t count;
  };
  for (const IdeasCase& c :
       {IdeasCase{"antigravity", true, 1}, IdeasCase{"bridge,soil,fall-limit", true, 3},
        IdeasCase{"antigravity,barricade,bridge,soil,valve,block,metal,fall-limit,board-commands", true, 9},
        IdeasCase{"", false, 0}, IdeasCase{"ladder", false, 0}, IdeasCase{"bridge,", false, 0},
        IdeasCase{"bridge,bridge", false, 0}, IdeasCase{"Bridge", false, 0}}) {
    std::vector<Idea> ideas;
    std::string error;
    EXPECT_EQ(ParseIdeas(c.text, ideas, error), c.ok) << c.text;
    // One line checks both outcomes: an accepted text must give the right number of ideas, and a
    // refused one must leave a message, since error.empty() has to equal 0.
    EXPECT_EQ(c.ok ? ideas.size() : error.empty(), c.ok ? c.count : 0u) << c.text;
  }
  LevelSize size;
  EXPECT_TRUE(ParseLevelSize("full", size));
  EXPECT_EQ(size, LevelSize::kFull);
  EXPECT_FALSE(ParseLevelSize("huge", size));

  struct DateCase {
    const char* text;
    bool ok;
  };
  // The years run from 2000 to 2099, with a date just outside at each end. 2000 is a leap year
  // because 400 divides it, 2027 is none. The last two texts would satisfy a lenient number
  // reader: one has a character too many, the other a sign in place of a digit.
  for (const DateCase& c :
       {DateCase{"2026-12-31", true}, DateCase{"2028-02-29", true}, DateCase{"2000-02-29", true},
        DateCase{"2027-02-29", false}, DateCase{"2026-13-01", false}, DateCase{"2026-04-31", false},
        DateCase{"2026-00-10", false}, DateCase{"1999-12-31", false}, DateCase{"2100-01-01", false},
        DateCase{"2026-1-01", false}, DateCase{"2026-01-01x", false}, DateCase{"+026-01-01", false}}) {
    int y = 0, m = 0, d = 0;
    EXPECT_EQ(ParseDailyDate(c.text, y, m, d), c.ok) << c.text;
  }
}

TEST(Generator, TheDaysNamesAreFileNamesOfTheirOwn) {
  // Two digits each for year, month and day after "D-" make 8 characters. Two digits are enough
  // for the year because the accepted dates stay within one century.
  EXPECT_EQ(DailyLevelName(2026, 12, 31), "D-261231");
  EXPECT_EQ(DailyLevelName(2027, 1, 2), "D-270102");
  for (int day = 1; day <= 31; ++day) {
    const std::string name = DailyLevelName(2027, 1, day);
    EXPECT_EQ(name.size(), 8u);
    EXPECT_TRUE(IsSafeFileName(name)) << name;
    // The same day of another month must not share a name. For days 29 to 31 this is pure
    // formatting, as February 2027 has no such dates.
    EXPECT_NE(name, DailyLevelName(2027, 2, day));
  }
  EXPECT_NE(DailyRecipe(2027, 1, 1).seed, DailyRecipe(2027, 1, 2).seed);
}

// The work is bounded by counts of states and not by time, so a slow machine gets the same outcome
// as a fast one.
GenerateRecipe SmallRecipe(std::uint32_t seed) {
  GenerateRecipe recipe;
  recipe.seed = seed;
  recipe.statesPerSearch = 500'000;
  recipe.stateBudget = 20'000'000;
  recipe.report = false;
  return recipe;
}

TEST(Generator, SameRecipeSameBytesWhateverTheThreadsAndTheSlices) {
  // With blocks the four phases are searched side by side on the threads.
  struct Case {
    std::uint32_t seed;
    Idea idea;
  };
  for (const Case& c : {Case{3, Idea::kBridge}, Case{3, Idea::kBlock}}) {
    GenerateRecipe recipe = SmallRecipe(c.seed);
    recipe.statesPerSearch = 0;
    recipe.ideas = {c.idea};
    const std::optional<GeneratedLevel> one = Generate(recipe);
    ASSERT_TRUE(one) << c.seed;
    // Nothing else in the recipe changes. The counts of candidates and states must agree along
    // with the text, so the threads may not even change how much work is done.
    recipe.threads = 4;
    const std::optional<GeneratedLevel> four = Generate(recipe);
    ASSERT_TRUE(four) << c.seed;
    EXPECT_EQ(one->text, four->text) << c.seed;
    EXPECT_EQ(one->candidates, four->candidates) << c.seed;
    EXPECT_EQ(one->states, four->states) << c.seed;
    // Stepped by hand, as the page does between frames: the same level,
    // and the progress never goes back.
    Generation generation(recipe);
    double progress = 0;
    while (generation.Step()) {
      EXPECT_GE(generation.Progress(), progress);
      progress = generation.Progress();
    }
    EXPECT_EQ(generation.Progress(), 1);
    ASSERT_TRUE(generation.Result());
    EXPECT_EQ(generation.Result()->text, one->text);
    // A generator that ignored its seed would pass all the comparisons above, so the next seed has
    // to give another level.
    recipe.seed = c.seed + 1;
    EXPECT_NE(Generate(recipe)->text, one->text);
  }
}

TEST(Generator, EndsWithoutALevelWhenTheBudgetIsSpent) {
  GenerateRecipe recipe = SmallRecipe(5);
  // Far too small to find a level. The generation must still come to an end, with progress at 1
  // and no result.
  recipe.stateBudget = 1000;
  Generation generation(recipe);
  int steps = 0;
  while (generation.Step()) ++steps;
  EXPECT_FALSE(generation.Result());
  EXPECT_EQ(generation.Progress(), 1);
  EXPECT_LE(generation.States(), 1000 + 4'000'000);  // one ball-alone run may end past it
}

// The level with every `from` of its grid turned into `to`, made from its
// text as the idea checks make it.
Level TextVariant(const std::string& text, char from, char to) {
  std::string variant = text;
  const std::size_t grid = variant.find("grid:\n");
  // The 6 skips "grid:" and its line break, so letters in the lines above the grid stay as they
  // are.
  for (std::size_t i = grid + 6; i < variant.size(); ++i)
    if (variant[i] == from) variant[i] = to;
  Level level;
  std::string error;
  // An ASSERT is not possible in a function that returns a value, so after a parse error the
  // caller goes on with whatever level holds.
  EXPECT_TRUE(ParseTextLevel(variant, level, error)) << error;
  return level;
}

// The best of every phase at a person's pace without the mouse, as the
// level tool's solve gives it; -1 for none. Fails unless proven.
std::int32_t ProvenBest(const Level& level, int without = 0) {
  SolveOptions options;
  options.seconds = 0;
  options.maxStates = 20'000'000;
  options.threads = 4;
  // 0 takes nothing away. Any other number is the index of what the solver has to do without.
  if (without) options.without[without] = true;
  const std::array<Solution, 4> phases = SolveAllPhases(level, options);
  // Without proof, the best may be just the best found so far, and comparing it with par would say
  // nothing about the idea.
  EXPECT_TRUE(AllProven(phases));
  const int best = BestPhase(phases);
  return best < 0 ? -1 : phases[best].score;
}

// Each idea's variant must be unsolvable or 25 % worse, or (metal, the fall
// limit) 25 % better.
void ExpectIdeaNeeded(const GeneratedLevel& g, Idea idea) {
  Level variant;
  int without = 0;
  std::string text = g.text;
  switch (idea) {
    case Idea::kAntigravity: variant = g.level, without = 1; break;
    case Idea::kBarricade: variant = g.level, without = 2; break;
    case Idea::kBridge: variant = g.level, without = 3; break;
    case Idea::kSoil: variant = TextVariant(text, 'S', 'W'); break;
    // Two characters have to go, so the level after the first pass is formatted again for the
    // second. The board commands below need three passes.
    case Idea::kValve: variant = TextVariant(FormatTextLevel(TextVariant(text, '<', ' ')), '>', ' '); break;
    case Idea::kBlock: variant = TextVariant(text, 'B', ' '); break;
    case Idea::kMetal: variant = TextVariant(text, 'M', 'V'); break;
    case Idea::kFallLimit: variant = g.level, variant.fallLimit = 27; break;
    case Idea::kBoardCommands:
      variant =
          TextVariant(FormatTextLevel(TextVariant(FormatTextLevel(TextVariant(text, '1', ' ')), '2', ' ')), '3', ' ');
      break;
  }
  // If the variant equals the level, the grid never held the idea and the comparison below would
  // be empty. The ideas taken from the solver keep the level as it is and are left out here.
  if (!without) {
    ASSERT_NE(variant, g.level) << IdeaName(idea);
  }
  const std::int32_t best = ProvenBest(variant, without);
  // Whole numbers avoid rounding. With a par of 100, metal and the fall limit need a variant of at
  // most 80, as 80 * 5 = 100 * 4, and an unsolvable one fails. The other ideas need at least 125,
  // as 124 * 4 = 496 is below 500, or no solution.
  if (idea == Idea::kMetal || idea == Idea::kFallLimit)
    EXPECT_TRUE(best >= 0 && best * 5 <= g.par * 4) << IdeaName(idea) << ": " << best << " against " << g.par;
  else
    EXPECT_TRUE(best < 0 || best * 4 >= g.par * 5) << IdeaName(idea) << ": " << best << " against " << g.par;
}

// What every kept level promises, checked by the designer's report (all
// four phases searched, whatever the blocks) and by solving its variants.
void ExpectGuarantees(const GenerateRecipe& recipe) {
  const std::optional<GeneratedLevel> g = Generate(recipe);
  ASSERT_TRUE(g) << recipe.seed;
  Level level;
  std::string error;
  ASSERT_TRUE(ParseTextLevel(g->text, level, error)) << error;
  // The text alone must carry the whole level, since that is what gets saved and parsed again.
  EXPECT_EQ(level, g->level);
  SolveOptions options;
  options.seconds = 0;
  options.maxStates = 20'000'000;
  options.threads = 4;
  const LevelReport report = ReportOnLevel(level, options, "", nullptr);
  // Returns the first line with this start, or an empty string, which then fails the comparisons
  // that expect text.
  auto line = [&](const std::string& start) {
    for (const std::string& l : report.lines)
      if (l.starts_with(start)) return l;
    return std::string();
  };
  const std::string par = std::to_string(g->par) + " (phase " + std::to_string(g->phase) + ", proven: yes)";
  EXPECT_EQ(line("with no key: "), "with no key: no exit");
  // A find result of 0 means the line starts with this text, and more may follow it. A missing
  // line gives npos and fails.
  EXPECT_EQ(line("best, a key at every tick: ").find("best, a key at every tick: " + par), 0u) << par;
  EXPECT_EQ(line("best, key gap 40 ms with the mouse: ").find("best, key gap 40 ms with the mouse: " + par), 0u)
      << line("best, key gap 40 ms with the mouse: ");
  // Stays INT_MAX when the line gives no number. That passes the minimum of 30 but then still has
  // to equal the generator's own value.
  int slack = INT_MAX;
  std::sscanf(line("tightest placement: ").c_str(), "tightest placement: %d", &slack);
  EXPECT_GE(slack, 30);
  EXPECT_EQ(slack, g->tightestSlack);
  EXPECT_EQ(report.lines.back(), "proven");
  const int cells = CellsInUse(level);
  const Coverage coverage = RunCoverage(level, report.par);
  // The shares are of 1120 cells, in tenths to stay in whole numbers: a strip uses at most 448
  // cells, a half level 448 to 784, a full one 784 or more.
  switch (recipe.size) {
    case LevelSize::kStrip: EXPECT_LE(cells * 10, 1120 * 4); break;
    case LevelSize::kHalf: EXPECT_TRUE(cells * 10 >= 1120 * 4 && cells * 10 <= 1120 * 7) << cells; break;
    case LevelSize::kFull: EXPECT_GE(cells * 10, 1120 * 7); break;
  }
  // A strip is small by design, so it owes no minimum of columns and rows crossed.
  if (recipe.size != LevelSize::kStrip) {
    EXPECT_GE(coverage.columns, kMinColumns);
    EXPECT_GE(coverage.rows, kMinRows);
  }
  for (Idea idea : recipe.ideas) ExpectIdeaNeeded(*g, idea);
}

TEST(Generator, KeptLevelsHoldEveryGuarantee) {
  struct Case {
    std::uint32_t seed;
    std::vector<Idea> ideas;
    LevelSize size;
  };
  for (const Case& c : {Case{1, {Idea::kBarricade}, LevelSize::kStrip}, Case{2, {Idea::kBridge}, LevelSize::kStrip},
                        Case{3, {Idea::kAntigravity}, LevelSize::kStrip}, Case{4, {Idea::kSoil}, LevelSize::kStrip},
                        Case{2, {Idea::kValve}, LevelSize::kStrip}, Case{3, {Idea::kBlock}, LevelSize::kStrip},
                        Case{1, {Idea::kFallLimit}, LevelSize::kStrip},
                        Case{1, {Idea::kBoardCommands}, LevelSize::kStrip}, Case{1, {}, LevelSize::kHalf}}) {
    GenerateRecipe recipe;
    recipe.seed = c.seed;
    recipe.ideas = c.ideas;
    recipe.size = c.size;
    recipe.threads = 4;
    // ExpectGuarantees makes a report of its own, so the generator need not.
    recipe.report = false;
    // The checks sit in helpers shared by all cases, so a failure needs the seed and size to show
    // which recipe it belongs to.
    SCOPED_TRACE(std::to_string(c.seed) + " " + LevelSizeName(c.size));
    ExpectGuarantees(recipe);
  }
}

TEST(Generator, TheDaysLevelsHoldEveryGuarantee) {
  // Three days in a row across the end of a year: 31 December 2026, then 1 and 2 January 2027.
  for (int day : {31, 1, 2}) {
    const int year = day == 31 ? 2026 : 2027, month = day == 31 ? 12 : 1;
    GenerateRecipe recipe = DailyRecipe(year, month, day);
    SCOPED_TRACE(DailyLevelName(year, month, day));
    EXPECT_EQ(recipe.minPlacements, 2);
    ExpectGuarantees(recipe);
  }
}

}  // namespace
}  // namespace morv
