// The hint's figures: for every bundled level, a hint (H) asked from the
// level's start and from the middle of its par run (the par run's keys
// played on the rules up to half its ticks), on one core, with the budget
// of states the game gives a hint. Each line gives the answer, the states
// the search used and the time. Usage: hint_speed [--states N] [LEVEL.txt ...]
// (default: the bundled levels under levels/, from the top of the tree).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/files.h"
#include "bench/bench_levels.h"
#include "solver/hint_search.h"
#include "solver/solver.h"
#include "world/text_level.h"

namespace {

using namespace morv;
using Clock = std::chrono::steady_clock;

const char* KindName(const HintAnswer& a) {
  switch (a.kind) {
    case HintAnswer::Kind::kWay: return "way";
    case HintAnswer::Kind::kNoWay: return "no way";
    case HintAnswer::Kind::kOutOfBudget: return "out of budget";
  }
  return "";
}

// The state at the given tick of a run of the keys from the level's start.
BallState StateAtTick(const Level& level, int phase, const std::vector<TimedKey>& keys, std::int64_t ticks) {
  BallState s = StartState(level, static_cast<std::int16_t>(phase));
  s.mx = static_cast<std::int16_t>(level.initialSquare.x);
  s.my = static_cast<std::int16_t>(level.initialSquare.y);
  TickPoint point;
  std::size_t next = 0;
  for (std::int64_t tick = 0; tick <= ticks && AdvanceToTick(s, nullptr, point); ++tick) {
    TickControls(s, nullptr);
    if (next < keys.size() && keys[next].tick == tick) ApplyAction(s, nullptr, keys[next++].action);
  }
  return s;
}

struct Timed {
  HintAnswer answer;
  Solution solution;
  double seconds;
};

Timed Hint(std::int64_t states, const Level& level, const BallState& from) {
  SolverHints hints(states);
  const auto start = Clock::now();
  Timed t{hints.Find(level, from), {}, 0};
  t.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  t.solution = hints.LastSolution();
  return t;
}

void Print(const char* name, const char* where, const Timed& t) {
  std::printf("%-8s %-6s %-13s %-6s score %5d  %10lld states  %6.3f s\n", name, where, KindName(t.answer),
              t.solution.proven ? "best" : "", t.solution.found ? t.solution.score : -1,
              static_cast<long long>(t.solution.states), t.seconds);
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each line as it is measured
  std::vector<std::string> files;
  std::int64_t states = kHintStates;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--states" && i + 1 < argc)
      states = std::stoll(argv[++i]);
    else
      files.push_back(arg);
  }
  if (files.empty()) files = bench::BundledLevelFiles();
  std::printf("budget: %lld states\n", static_cast<long long>(states));
  double slowest = 0, total = 0;
  int hints = 0;
  for (const std::string& file : files) {
    std::string text, error;
    Level level;
    if (ReadFile(file, kMaxTextLevelSize, text) != ReadResult::kRead || !ParseTextLevel(text, level, error)) {
      std::printf("%s: cannot be read\n", file.c_str());
      continue;
    }
    const std::string name = std::filesystem::path(file).stem().string();
    BallState start = StateAtTick(level, 0, {}, -1);
    const Timed first = Hint(states, level, start);
    Print(name.c_str(), "start", first);
    // The middle of the par run: the best run from the start, half its ticks.
    SolveOptions options;
    options.seconds = 20;  // a level whose best run is not found by then gets no middle
    const Solution par = SolvePhase(level, 0, options);
    std::int64_t length = 0;
    {
      BallState s = start;
      TickPoint point;
      std::size_t next = 0;
      while (AdvanceToTick(s, nullptr, point)) {
        TickControls(s, nullptr);
        if (next < par.keys.size() && par.keys[next].tick == length) ApplyAction(s, nullptr, par.keys[next++].action);
        ++length;
      }
    }
    std::vector<Timed> timed{first};
    if (par.found) {
      timed.push_back(Hint(states, level, StateAtTick(level, 0, par.keys, length / 2)));
      Print(name.c_str(), "middle", timed.back());
    }
    for (const Timed* t = timed.data(); t != timed.data() + timed.size(); ++t) {
      slowest = std::max(slowest, t->seconds);
      total += t->seconds;
      ++hints;
    }
  }
  std::printf("%d hints: %.3f s on average, the slowest %.3f s\n", hints, hints ? total / hints : 0.0, slowest);
  return 0;
}
