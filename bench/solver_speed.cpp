// The solver's figures. First the rules alone against the game headless on
// the same long run (the ball stepping and bouncing between two walls, as
// play_speed plays it): ticks per second of each. Then every bundled level
// proven under both key models, each of its four phases on one core, with
// the states and time it took; every best run is played through the game
// as a replay and must give its score. Usage: solver_speed [LEVEL.txt ...]
// (default: the bundled levels under levels/, from the top of the tree).
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/files.h"
#include "bench/bench_levels.h"
#include "bench/play_run.h"
#include "platform/headless/headless_platform.h"
#include "play/ball_engine.h"
#include "play/replay_run.h"
#include "shell/unattended_replay.h"
#include "solver/solver.h"
#include "world/text_level.h"

namespace {

using namespace morv;
using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void RulesAgainstGame() {
  constexpr int kSeconds = 3600;
  Display display;
  Script script;
  std::string error;
  ParseScript("wait " + std::to_string(kSeconds) + " Esc wait 1 Enter", script, error);
  HeadlessPlatform platform(display, script);
  Screen screen(display, platform);
  Game game(screen);
  bench::SetUpRun(game, false);
  const Level level = game.level;

  auto start = Clock::now();
  PlayLevel(game);
  const double gameSeconds = Since(start);

  // The same run on the rules: as many frames as the game played.
  const long frames = static_cast<long>(kSeconds / 0.011);
  BallState s = StartState(level, 0);
  TickPoint point;
  long ticks = 0, shown = 0;
  start = Clock::now();
  while (shown < frames && AdvanceToTick(s, nullptr, point)) {
    TickControls(s, nullptr);
    ++ticks;
    shown += point.frame;
  }
  const double rulesSeconds = Since(start);
  std::printf(
      "rules: %ld ticks in %.3f s (%.0f ticks/s); the game headless: %.3f s (%.0f ticks/s); %.0f times faster\n", ticks,
      rulesSeconds, ticks / rulesSeconds, gameSeconds, ticks / gameSeconds, gameSeconds / rulesSeconds);
}

// Plays the solution through the game without a window.
bool Confirmed(const Level& level, const std::string& name, const Solution& s) {
  const Replay replay = ReplayOfSolution(level, name, s);
  return PlayUnattended(replay).Matches(replay);
}

}  // namespace

int main(int argc, char** argv) {
  RulesAgainstGame();
  std::vector<std::string> files(argv + 1, argv + argc);
  if (files.empty()) files = bench::BundledLevelFiles();
  double total = 0;
  int failures = 0;
  for (const std::string& file : files) {
    std::string text, error;
    Level level;
    if (ReadFile(file, kMaxTextLevelSize, text) != ReadResult::kRead || !ParseTextLevel(text, level, error)) {
      std::printf("%s: cannot be read\n", file.c_str());
      ++failures;
      continue;
    }
    const std::string name = std::filesystem::path(file).stem().string();
    for (int gap : {40, 0}) {
      SolveOptions options;
      options.keyGapMs = gap;
      options.seconds = 240;  // for the four phases together
      const std::array<Solution, 4> phases = SolveAllPhases(level, options);
      double seconds = 0, worst = 0;
      std::int64_t states = 0;
      bool proven = true, confirmed = true;
      int best = -1;
      for (const Solution& s : phases) {
        seconds += s.seconds;
        worst = std::max(worst, s.seconds);
        states += s.states;
        proven = proven && s.proven;
        if (s.found) {
          confirmed = confirmed && Confirmed(level, name, s);
          if (best < 0 || s.score < best) best = s.score;
        }
      }
      total += seconds;
      if (!proven || !confirmed) ++failures;
      std::printf("%-8s key gap %2d ms: best %4d, %s, replays %s, %10lld states, %7.2f s (slowest phase %.2f s)\n",
                  name.c_str(), gap, best, proven ? "proven" : "NOT proven", confirmed ? "confirmed" : "NOT confirmed",
                  static_cast<long long>(states), seconds, worst);
    }
  }
  std::printf("total: %.2f s\n", total);
  return failures ? 1 : 0;
}
