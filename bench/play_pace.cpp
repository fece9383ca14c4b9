// The pace of play in the real window (needs an X display): PlayLevel runs
// a level in which the ball only steps, again and again, and each
// horizontal step (34 frames of 0.011 s) is timed against 374 ms from the
// end of the last frame of one step to the end of the last frame of the
// next. Prints the mean and worst error of a step and the CPU the program
// used during the runs. Usage: play_pace [RUNS] (39 steps a run, default 3).
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "bench/play_run.h"
#include "platform/sdl/sdl_platform.h"
#include "play/ball_engine.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace morv;
  const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
  Display display;
  std::unique_ptr<Platform> window = OpenSdlWindow(display, {});
  if (!window) return 1;
  bench::AnsweringPlatform platform(*window);
  Screen screen(display, platform);
  Game game(screen);
  bench::SetUpRun(game, true);
  KeepSnapshot(game.level, game.snapshot);

  const double goal = 374.0;
  double sum = 0, worst = 0, slowest = 0, fastest = 1e9, cpu = 0, wall = 0;
  int steps = 0;
  for (int run = 0; run < runs; ++run) {
    platform.waitEnds.clear();
    const double cpuBefore = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const int result = PlayLevel(game);
    cpu += CpuSeconds() - cpuBefore;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    RestoreSnapshot(game.level, game.snapshot);
    // The run's waits: 39 steps of 34 frames, then the exit's pause. The
    // first step starts with the run's first redraw, so it is left out.
    const auto& ends = platform.waitEnds;
    if (result != 39 || ends.size() != 39 * 34 + 1) {
      std::fprintf(stderr, "play_pace: unexpected run (result %d, %zu waits)\n", result, ends.size());
      return 1;
    }
    for (int step = 1; step < 39; ++step) {
      const double ms = std::chrono::duration<double, std::milli>(ends[34 * step + 33] - ends[34 * step - 1]).count();
      if (std::getenv("PACE_VERBOSE")) std::printf("%.2f\n", ms);
      sum += ms;
      ++steps;
      worst = std::max(worst, std::fabs(ms - goal));
      slowest = std::max(slowest, ms);
      fastest = std::min(fastest, ms);
    }
  }
  std::printf(
      "play_pace: %d steps of PlayLevel in the window; mean %.2f ms (error %+.2f ms, %+.2f%%), "
      "fastest %.2f, slowest %.2f, worst error %.2f ms (%.2f%%) against %.0f ms; "
      "CPU %.1f%% of a core over %.1f s of play\n",
      steps, sum / steps, sum / steps - goal, 100 * (sum / steps - goal) / goal, fastest, slowest, worst,
      100 * worst / goal, goal, 100 * cpu / wall, wall);
  return 0;
}
