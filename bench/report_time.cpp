// The designer's report (Ctrl+P in the World Builder) on every bundled
// level, as the builder makes it: its budget of states, one thread, the
// process held to one core. Each level's report is made RUNS times (5
// unless given); the table gives the median and the worst time, the
// states the report took (the same every time) and whether it is proven;
// the lines that the budget left unproven go to standard error.
// Usage: report_time [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/one_core.h"
#include "editor/report_window.h"
#include "solver/level_report.h"
#include "world/bundled_levels.h"
#include "world/text_level.h"

int main(int argc, char** argv) {
  using namespace morv;
  using Clock = std::chrono::steady_clock;
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

  bench::HoldToOneCore("report_time");

  SolveOptions options;
  options.seconds = 0;
  options.maxStates = kReportStates;
  options.threads = 1;

  std::printf("| level | median | worst | states | proven |\n|---|---|---|---|---|\n");
  std::vector<double> medians;
  double worstOfAll = 0;
  for (const BundledLevel& bundled : BundledLevels()) {
    Level level;
    std::string error;
    if (!ParseTextLevel(std::string(bundled.text), level, error)) {
      std::fprintf(stderr, "report_time: %s: %s\n", bundled.name.c_str(), error.c_str());
      return 1;
    }
    std::vector<double> seconds;
    LevelReport report;
    for (int r = 0; r < runs; ++r) {
      const auto start = Clock::now();
      report = ReportOnLevel(level, options, bundled.name, nullptr);
      seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    const double median = seconds[seconds.size() / 2], worst = seconds.back();
    medians.push_back(median);
    worstOfAll = std::max(worstOfAll, worst);
    std::printf("| %s | %.3f s | %.3f s | %lld | %s |\n", bundled.name.c_str(), median, worst,
                static_cast<long long>(report.states), report.lines.back() == "proven" ? "yes" : "no");
    // What the budget left open, on standard error.
    for (const std::string& line : report.lines)
      if (line.find("not proven") != std::string::npos || line.find("proven: no") != std::string::npos ||
          line.find("no solution found") != std::string::npos)
        std::fprintf(stderr, "%s: %s\n", bundled.name.c_str(), line.c_str());
  }
  std::sort(medians.begin(), medians.end());
  std::printf("median of the medians %.3f s, slowest median %.3f s, worst of all runs %.3f s (%d runs each)\n",
              medians[medians.size() / 2], medians.back(), worstOfAll, runs);
  return 0;
}
