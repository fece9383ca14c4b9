// How fast the headless backend plays: the ball's horizontal step (34
// frames of placing the ball image with XOR, a keyboard poll, a wait of
// 0.011 s and the XOR back) repeated, and the virtual seconds played per
// real second printed. Whole-program tests rely on this being far faster
// than real time.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/ball_step.h"
#include "platform/headless/headless_platform.h"
#include "screen/screen.h"

int main(int argc, char** argv) {
  using Clock = std::chrono::steady_clock;
  int steps = argc > 1 ? std::atoi(argv[1]) : 20000;
  morv::Display display;
  display.ResetPalette();
  // A script that only waits, so every poll finds no key.
  morv::Script script;
  std::string error;
  if (!morv::ParseScript("wait 1000000", script, error)) return 1;
  morv::HeadlessPlatform platform(display, script);
  morv::Screen screen(display, platform);

  morv::Image ball = morv::bench::SetUpBall(display);

  Clock::time_point start = Clock::now();
  for (int step = 0; step < steps; ++step) {
    morv::bench::BallStep(screen, ball, step);
  }
  double real = std::chrono::duration<double>(Clock::now() - start).count();
  double played = static_cast<double>(platform.NowMicros()) / 1e6;
  std::printf("headless_speed: %d steps, %.1f virtual s in %.3f real s: %.0f virtual s per real s\n", steps, played,
              real, played / real);
  return 0;
}
