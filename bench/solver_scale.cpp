// The solver at full-board scale: the levels of bench/levels/ (rooms 16, 28
// and 38 cells wide whose ball bounces for ever unless helped, and one that
// no stock can help), each proven under both key models with 1 and 4
// threads, then with two more of each command in stock; for each run the
// best, whether it is proven, the states, the wall time and the peak
// resident size of the process that ran it (each run in a process of its
// own). Last the bytes the search keeps per tick on its path and per
// command read it branches at. Usage: solver_scale [LEVEL.txt ...] (default:
// bench/levels/*.txt, from the top of the tree).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_levels.h"
#include "solver/solver.h"

namespace {

using namespace morv;

struct Figures {
  int best = -1;
  int proven = 0;
  long long states = 0;
  double seconds = 0;
};

// Solves in a child process, so that its peak resident size is the run's
// own; the figures come back through a pipe.
bool Measure(const Level& level, const SolveOptions& options, Figures& figures, long& peakKb) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    close(fds[0]);
    const auto start = std::chrono::steady_clock::now();
    const std::array<Solution, 4> phases = SolveAllPhases(level, options);
    Figures f;
    f.proven = 1;
    for (const Solution& s : phases) {
      f.states += s.states;
      f.proven = f.proven && s.proven;
      if (s.found && (f.best < 0 || s.score < f.best)) f.best = s.score;
    }
    f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const ssize_t written = write(fds[1], &f, sizeof f);
    _exit(written == sizeof f ? 0 : 1);
  }
  close(fds[1]);
  const bool read_ = read(fds[0], &figures, sizeof figures) == sizeof figures;
  close(fds[0]);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  peakKb = usage.ru_maxrss;
  return read_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Row(const std::string& name, const Level& level, int gap, int threads) {
  SolveOptions options;
  options.keyGapMs = gap;
  options.threads = threads;
  options.seconds = 120;
  Figures f;
  long peak = 0;
  if (!Measure(level, options, f, peak)) {
    std::printf("| %s | %d ms | %d | failed |\n", name.c_str(), gap, threads);
    return;
  }
  std::printf("| %s | %d,%d,%d | %d ms | %d | %s | %s | %lld | %.2f s | %.1f MB |\n", name.c_str(),
              level.commandStock[1], level.commandStock[2], level.commandStock[3], gap, threads,
              f.best < 0 ? "none" : std::to_string(f.best).c_str(), f.proven ? "yes" : "no", f.states, f.seconds,
              peak / 1024.0);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> files = bench::BenchLevelFiles({argv + 1, argv + argc});
  std::printf("| level | stock | key gap | threads | best | proven | states | wall time | peak resident |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|\n");
  for (const std::string& file : files) {
    Level level;
    if (!bench::ReadBenchLevel(file, level)) return 1;
    const std::string name = std::filesystem::path(file).stem().string();
    for (int gap : {0, 40})
      for (int threads : {1, 4}) Row(name, level, gap, threads);
    Row(name, bench::WithTwoMoreOfEach(level), 0, 4);
  }
  const SolverFootprint f = Footprint();
  std::printf("\nbytes per tick on the search's path: %zu; per command read branched at: %zu\n", f.bytesPerTick,
              f.bytesPerRead);
  return 0;
}
