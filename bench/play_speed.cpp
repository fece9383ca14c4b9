// How fast a long run plays headless: PlayLevel with the ball stepping and
// bouncing between two walls for an hour of virtual time (then Esc), and
// the virtual seconds played per real second printed. Usage: play_speed
// [VIRTUAL_SECONDS] (default 3600).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/play_run.h"
#include "platform/headless/headless_platform.h"
#include "play/ball_engine.h"

int main(int argc, char** argv) {
  using namespace morv;
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 3600;
  Display display;
  Script script;
  std::string error;
  if (!ParseScript("wait " + std::to_string(seconds) + " Esc wait 1 Enter", script, error)) return 1;
  HeadlessPlatform platform(display, script);
  Screen screen(display, platform);
  Game game(screen);
  bench::SetUpRun(game, false);

  const auto start = std::chrono::steady_clock::now();
  const int result = PlayLevel(game);
  const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double played = static_cast<double>(platform.NowMicros()) / 1e6;
  std::printf("play_speed: a run of %.0f virtual s (result %d) in %.3f real s: %.0f times real speed\n", played, result,
              real, played / real);
  return result == -1 ? 0 : 1;
}
