// How long the game takes from launch until its main menu is on the screen
// (needs an X display): starts build/morvantile (or the program given) 20
// times, 0.3 s apart, with an empty data folder and config home, times each
// start from
// just before the spawn to the moment the window backend reports its first
// picture taken by the X server (through MORVANTILE_FIRST_FRAME_FD), ends it
// and prints the median, the fastest and the slowest start, and the median
// CPU time the game used (which a busy machine disturbs less than the
// elapsed time).
// Usage: build/bench/launch [GAME] [RUNS]
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

int main(int argc, char** argv) {
  using Clock = std::chrono::steady_clock;
  std::string game = argc > 1 ? argv[1] : "build/morvantile";
  int runs = argc > 2 ? std::atoi(argv[2]) : 20;
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "launch: needs an X display (DISPLAY)\n");
    return 2;
  }
  char folder[] = "/tmp/morvantile-launch-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  setenv("XDG_CONFIG_HOME", folder, 1);
  std::vector<double> times, cpuTimes;
  for (int run = 0; run < runs; ++run) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return 1;
    fcntl(pipeFds[0], F_SETFD, FD_CLOEXEC);
    setenv("MORVANTILE_FIRST_FRAME_FD", std::to_string(pipeFds[1]).c_str(), 1);
    std::vector<std::string> args = {game, "--data-dir", folder};
    std::vector<char*> argvGame;
    for (std::string& a : args) argvGame.push_back(a.data());
    argvGame.push_back(nullptr);
    pid_t pid;
    Clock::time_point start = Clock::now();
    if (posix_spawn(&pid, game.c_str(), nullptr, nullptr, argvGame.data(), environ) != 0) {
      std::perror("launch: cannot start the game");
      return 1;
    }
    close(pipeFds[1]);
    char byte;
    bool shown = read(pipeFds[0], &byte, 1) == 1;
    double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    close(pipeFds[0]);
    kill(pid, SIGTERM);
    rusage usage{};
    wait4(pid, nullptr, 0, &usage);
    auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    cpuTimes.push_back(ms(usage.ru_utime) + ms(usage.ru_stime));
    if (!shown) {
      std::fprintf(stderr, "launch: the game ended without showing its menu\n");
      return 1;
    }
    times.push_back(elapsed);
    // The X server takes a while to tidy up after a client that has gone (its
    // window, its shared memory); a start right after that waits for it and
    // would measure the server instead of the game.
    usleep(300000);
  }
  std::filesystem::remove_all(folder);
  std::sort(times.begin(), times.end());
  std::sort(cpuTimes.begin(), cpuTimes.end());
  std::printf(
      "launch: %.1f ms median from launch to the menu on the screen (fastest %.1f, slowest %.1f, %d starts),"
      " %.1f ms of CPU\n",
      times[times.size() / 2], times.front(), times.back(), runs, cpuTimes[cpuTimes.size() / 2]);
  return 0;
}
