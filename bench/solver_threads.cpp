// The search of one phase on 1 and on 4 threads: the levels of
// bench/levels/ (phase 0, both key models), each also with two more of each
// command in stock as solver_scale runs it, the two thread counts run in
// turn, round after round, so that the machine's load falls on both alike.
// For each the median wall time of the rounds and the speed-up; the CPU
// time of 4 threads over that of 1 (the work the sharing adds, whatever the
// load); the best, the proof and the states of each thread count; and the
// machine's load average around the runs. It fails when the best or the
// proof differ between any two runs. Usage: solver_threads [ROUNDS
// [LEVEL.txt ...]] (default 3 rounds and bench/levels/*.txt, from the top of
// the tree).
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/files.h"
#include "bench/bench_levels.h"
#include "solver/solver.h"

namespace {

using namespace morv;

std::string LoadAverage() {
  std::string text;
  if (ReadFile("/proc/loadavg", 256, text) != ReadResult::kRead) return "?";
  return text.substr(0, text.find(' '));
}

// The CPU time the process has used, every thread's.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const std::vector<std::string> files = bench::BenchLevelFiles({argv + std::min(argc, 2), argv + argc});
  bool allSame = true;
  std::printf("%d rounds; %u cores\n\n", rounds, std::thread::hardware_concurrency());
  std::printf(
      "| level | stock | key gap | best | proven | states, 1 thread | states, 4 threads | 1 thread | 4 threads |"
      " speed-up | CPU, 4 threads over 1 | load average |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  for (const std::string& file : files) {
    Level level;
    if (!bench::ReadBenchLevel(file, level)) return 1;
    const std::string name = std::filesystem::path(file).stem().string();
    Level more = bench::WithTwoMoreOfEach(level);
    for (const Level* stocked : {&level, &more})
      for (int gap : {0, 40}) {
        const std::string loadBefore = LoadAverage();
        std::vector<double> seconds[2], cpu[2];
        Solution last[2];
        bool same = true;
        for (int round = 0; round < rounds; ++round)
          for (int i : {0, 1}) {
            SolveOptions options;
            options.keyGapMs = gap;
            options.seconds = 300;
            options.threads = i ? 4 : 1;
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = CpuSeconds();
            const Solution s = SolvePhase(*stocked, 0, options);
            seconds[i].push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            cpu[i].push_back(CpuSeconds() - cpuStart);
            if (round + i > 0)
              same = same && s.found == last[0].found && s.score == last[0].score && s.proven == last[0].proven;
            last[i] = s;
          }
        allSame = allSame && same;
        const double one = Median(seconds[0]), four = Median(seconds[1]);
        const double work = Median(cpu[0]) > 0 ? Median(cpu[1]) / Median(cpu[0]) : 0;
        const std::string best = !same ? "DIFFERS" : last[0].found ? std::to_string(last[0].score) : "none";
        std::printf("| %s | %d,%d,%d | %d ms | %s | %s | %lld | %lld | %.2f s | %.2f s | %.2f | %.2f | %s to %s |\n",
                    name.c_str(), stocked->commandStock[1], stocked->commandStock[2], stocked->commandStock[3], gap,
                    best.c_str(), last[0].proven ? "yes" : "no", static_cast<long long>(last[0].states),
                    static_cast<long long>(last[1].states), one, four, four > 0 ? one / four : 0, work,
                    loadBefore.c_str(), LoadAverage().c_str());
        std::fflush(stdout);
      }
  }
  return allSame ? 0 : 1;
}
