// The level generator: for each kind of recipe, a row of seeds (or days)
// generated one after the other on one thread, the process held to one
// core. The table gives per recipe the levels kept, the candidates built
// per level kept, the states per level (the same on every machine) and
// the seconds per level, median and worst (this machine's).
// Usage: generate_speed [SEEDS]   (SEEDS per recipe, 5 unless given)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/one_core.h"
#include "generator/generator.h"

int main(int argc, char** argv) {
  using namespace morv;
  using Clock = std::chrono::steady_clock;
  const int seeds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

  bench::HoldToOneCore("generate_speed");

  struct Row {
    const char* name;
    std::vector<Idea> ideas;
    LevelSize size;
    int placements, kinds;
    bool daily;
  };
  const Row rows[] = {
      {"the day's level (from 2027-01-01)", {}, LevelSize::kStrip, 0, 0, true},
      {"strip, no idea named", {}, LevelSize::kStrip, 1, 0, false},
      {"strip, soil", {Idea::kSoil}, LevelSize::kStrip, 1, 0, false},
      {"strip, fall-limit", {Idea::kFallLimit}, LevelSize::kStrip, 1, 0, false},
      {"half, no idea named", {}, LevelSize::kHalf, 1, 0, false},
      {"full, barricade and bridge, 4 placements of 2 kinds",
       {Idea::kBarricade, Idea::kBridge},
       LevelSize::kFull,
       4,
       2,
       false},
  };
  std::printf("| recipe | kept | candidates per level | states per level | median | worst |\n");
  std::printf("|---|---|---|---|---|---|\n");
  for (const Row& row : rows) {
    int kept = 0, candidates = 0;
    std::int64_t states = 0;
    std::vector<double> times;
    for (int n = 0; n < seeds; ++n) {
      GenerateRecipe recipe;
      if (row.daily) {
        recipe = DailyRecipe(2027, 1, 1 + n);
      } else {
        recipe.seed = static_cast<std::uint32_t>(n + 1);
        recipe.ideas = row.ideas;
        recipe.size = row.size;
        recipe.minPlacements = row.placements;
        recipe.minKinds = row.kinds;
        recipe.report = false;
      }
      const Clock::time_point start = Clock::now();
      Generation generation(recipe);
      while (generation.Step()) {
      }
      times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
      candidates += generation.Candidates();
      states += generation.States();
      kept += generation.Result().has_value();
    }
    std::sort(times.begin(), times.end());
    const int per = std::max(kept, 1);
    std::printf("| %s | %d of %d | %.1f | %lld | %.2f s | %.2f s |\n", row.name, kept, seeds,
                static_cast<double>(candidates) / per, static_cast<long long>(states / per), times[times.size() / 2],
                times.back());
    std::fflush(stdout);
  }
  return 0;
}
