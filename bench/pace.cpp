// How closely the window backend keeps the pace of play: a horizontal step
// of the ball is 34 frames, each placing the ball image with XOR, polling
// the keyboard, waiting 0.011 s and taking the ball away again, and should
// take 374 ms. Runs 200 steps (time units) back to back in a real window
// (needs an X display, or the number of steps given) and prints the mean and
// the median step, each against 374 ms (the target: within 0.1 %), and the
// worst error of a step.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/ball_step.h"
#include "platform/sdl/sdl_platform.h"
#include "screen/screen.h"

int main(int argc, char** argv) {
  using Clock = std::chrono::steady_clock;
  int steps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  morv::Display display;
  display.ResetPalette();
  std::unique_ptr<morv::Platform> platform = morv::OpenSdlWindow(display, {});
  if (!platform) return 1;
  morv::Screen screen(display, *platform);

  morv::Image ball = morv::bench::SetUpBall(display);
  // The first present fills the whole window and is the slowest; in the
  // game it happens long before any run, so it is kept out of the figures.
  screen.PollKey();
  screen.Delay(0.1f);

  const double goal = 374.0;
  double sum = 0, worst = 0, slowest = 0, fastest = 1e9;
  std::vector<double> times;
  for (int step = 0; step < steps; ++step) {
    Clock::time_point start = Clock::now();
    morv::bench::BallStep(screen, ball, step);
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (std::getenv("PACE_VERBOSE")) std::printf("%.2f\n", ms);
    sum += ms;
    times.push_back(ms);
    worst = std::max(worst, std::fabs(ms - goal));
    slowest = std::max(slowest, ms);
    fastest = std::min(fastest, ms);
  }
  std::sort(times.begin(), times.end());
  double mean = sum / steps, median = times[times.size() / 2];
  std::printf(
      "pace: %d steps of 34 x 0.011 s; mean %.2f ms (%+.3f%%), median %.2f ms (%+.3f%%), fastest %.2f, slowest "
      "%.2f, worst error %.2f ms (%.2f%%) against %.0f ms (target: mean and median within 0.1%%)\n",
      steps, mean, 100 * (mean - goal) / goal, median, 100 * (median - goal) / goal, fastest, slowest, worst,
      100 * worst / goal, goal);
  return 0;
}
