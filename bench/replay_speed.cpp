// How fast the level tool checks a replay of a long run: the run of
// play_speed (the ball stepping and bouncing between two walls for an hour
// of virtual time, then Esc) recorded headless, its replay written to a
// file and played back by `morvantile-level replay` (beside this program's
// folder), both printed as times real speed. The run's real length is what
// the game's pace makes of it: its frames of 0.011 s (and the polls the
// headless backend counts). Usage: replay_speed [VIRTUAL_SECONDS] (default
// 3600).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/files.h"
#include "bench/play_run.h"
#include "platform/headless/headless_platform.h"
#include "play/replay_run.h"

int main(int argc, char** argv) {
  using namespace morv;
  namespace fs = std::filesystem;
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 3600;
  char folder[] = "/tmp/replay_speed-XXXXXX";
  if (!mkdtemp(folder)) return 1;

  Display display;
  Script script;
  std::string error;
  if (!ParseScript("wait " + std::to_string(seconds) + " Esc wait 1 Enter", script, error)) return 1;
  HeadlessPlatform platform(display, script);
  Screen screen(display, platform);
  Game game(screen);
  game.dataDir = folder;
  bench::SetUpRun(game, false);
  Replay replay;
  auto start = std::chrono::steady_clock::now();
  PlayRecorded(game, replay);
  const double recorded = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double played = static_cast<double>(platform.NowMicros()) / 1e6;

  const std::string file = std::string(folder) + "/run.mvr";
  const std::string tool = (fs::path(argv[0]).parent_path().parent_path() / "morvantile-level").string();
  const std::string command = tool + " replay " + file + " >/dev/null";
  start = std::chrono::steady_clock::now();
  const int status = WriteReplay(file, replay) ? std::system(command.c_str()) : -1;
  const double checked = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf(
      "replay_speed: a run of %.0f virtual s recorded headless in %.3f real s (%.0f times real speed); "
      "morvantile-level replay checked its replay (%zu keys, %zu bytes) in %.3f s: %.0f times real speed\n",
      played, recorded, played / recorded, replay.keys.size(), FormatReplay(replay).size(), checked, played / checked);
  fs::remove_all(folder);
  return status == 0 ? 0 : 1;
}
