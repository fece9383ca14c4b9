// morvantile-level solve and check: the best score a level allows, proven
// by the solver (solver/solver.h), and a designer's report built on it.
#include "tools/solve_commands.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "base/files.h"
#include "base/keys.h"
#include "generator/generator.h"
#include "play/high_scores.h"
#include "solver/solver.h"

namespace morv {

namespace {

// The kinds' names, as --without takes them.
const char* const* kKindNames = kCommandKindNames;

// 16 TiB: more than any machine gives the solver.
constexpr std::int64_t kMaxMemoryMb = 16 * 1024 * 1024;

struct SolveArguments {
  std::string file;
  SolveOptions options;
  std::string replay;
};

// The cores this process may run on: the default for --threads.
int AvailableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  const int count = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
  return std::clamp(count, 1, 64);
}

using Clock = std::chrono::steady_clock;

// Wall time since the command began.
double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

template <typename T>
bool Number(const std::string& text, T& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

bool ParseSeconds(const std::string& text, double& seconds) {
  std::istringstream in(text);
  in >> seconds;
  return !text.empty() && in.eof() && !in.fail() && seconds > 0 && seconds <= 86400;
}

// "" when the arguments are good, else what is wrong with them.
std::string Parse(const std::vector<std::string>& words, SolveArguments& args, bool check) {
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    const bool hasValue = i + 1 < words.size();
    const std::string value = hasValue ? words[i + 1] : "";
    if (w == "--key-gap") {
      if (!hasValue || !Number(value, args.options.keyGapMs) || args.options.keyGapMs < 0 ||
          args.options.keyGapMs > 10000)
        return "--key-gap needs milliseconds, 0 to 10000";
      ++i;
    } else if (w == "--seconds") {
      if (!hasValue || !ParseSeconds(value, args.options.seconds))
        return "--seconds needs a number of seconds above 0, at most 86400";
      ++i;
    } else if (w == "--memory") {
      // Bounded so that the limit in bytes stays far inside 64 bits.
      if (!hasValue || !Number(value, args.options.memoryMb) || args.options.memoryMb < 16 ||
          args.options.memoryMb > kMaxMemoryMb)
        return "--memory needs megabytes, 16 to " + std::to_string(kMaxMemoryMb);
      ++i;
    } else if (w == "--threads") {
      if (!hasValue || !Number(value, args.options.threads) || args.options.threads < 1 || args.options.threads > 64)
        return "--threads needs a number from 1 to 64";
      ++i;
    } else if (w == "--mouse" && !check) {
      args.options.mouse = true;
    } else if (w == "--without" && !check) {
      int kind = 0;
      for (int k = 1; k <= 3; ++k)
        if (value == kKindNames[k]) kind = k;
      if (!kind) return "--without needs antigravity, barricade or bridge";
      args.options.without[kind] = true;
      ++i;
    } else if (w == "--replay" && !check) {
      if (!hasValue) return "--replay needs a file";
      if (value.empty()) return "--replay needs a file, not an empty name";
      args.replay = value;
      ++i;
    } else if (w.starts_with("--") || !args.file.empty()) {
      return "unknown option or extra operand: " + w;
    } else {
      args.file = w;
    }
  }
  return args.file.empty() ? "a level is needed" : "";
}

std::string KeyList(const Solution& s) {
  std::ostringstream out;
  for (const TimedKey& k : s.keys) out << " " << ActionName(k.action) << "@" << k.tick;
  return out.str();
}

void PrintPhases(std::ostream& out, const std::array<Solution, 4>& phases) {
  for (int p = 0; p < 4; ++p) {
    out << "phase " << p << ": ";
    if (phases[p].found)
      out << phases[p].score << " (" << phases[p].timeUnits << " time units)";
    else
      out << "no solution";
    out << (phases[p].proven ? ", proven" : ", not proven") << "\n";
  }
}

}  // namespace

namespace {

// The world file's name a level path gives (LEVEL1 for levels/LEVEL1.txt),
// "" when it is none the game could save.
std::string FileNameOf(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name = name.substr(0, dot);
  return IsSafeFileName(name) ? name : "";
}

}  // namespace

namespace {

// Plays the solution through the game: "" when it gives its score, else
// what it gave.
std::string Confirm(ReplayPlayer play, const Replay& replay) {
  const ReplayOutcome outcome = play(replay);
  if (outcome.Matches(replay)) return "";
  return "the game plays the solution to " + outcome.message + " " + std::to_string(outcome.timeUnits) +
         " time units, score " + std::to_string(outcome.score) +
         (outcome.problem.empty() ? "" : ": " + outcome.problem);
}

int SolveLevel(const Level& level, const SolveOptions& options, const std::string& fileName,
               const std::string& replayPath, ReplayPlayer play);
int CheckLevel(const Level& level, const SolveOptions& options, const std::string& fileName, ReplayPlayer play);

}  // namespace

int SolveMain(const std::string& command, const std::vector<std::string>& words,
              bool (*readLevel)(const std::string&, Level&, std::string&), ReplayPlayer play) {
  const bool check = command == "check";
  const Clock::time_point started = Clock::now();
  SolveArguments args;
  args.options.threads = AvailableCores();
  if (const std::string problem = Parse(words, args, check); !problem.empty()) {
    std::cerr << "morvantile-level: " << problem << "\n";
    return 2;
  }
  Level level;
  std::string error;
  if (!readLevel(args.file, level, error)) {
    std::cerr << "morvantile-level: " << error << "\n";
    return 1;
  }
  if (!level.BallStartSet()) {
    std::cerr << "morvantile-level: " << ShownPath(args.file) << ": the level has no ball start\n";
    return 1;
  }
  const std::string fileName = FileNameOf(args.file);
  // A replay written to standard output takes it alone: the report goes to
  // standard error then.
  std::streambuf* const report = std::cout.rdbuf();
  if (args.replay == "-") std::cout.rdbuf(std::cerr.rdbuf());
  struct Restore {
    std::streambuf* buffer;
    ~Restore() { std::cout.rdbuf(buffer); }
  } restore{report};
  // --seconds is the whole command's wall time, shared by every search and
  // thread in it.
  args.options.deadline =
      started + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(args.options.seconds));
  return check ? CheckLevel(level, args.options, fileName, play)
               : SolveLevel(level, args.options, fileName, args.replay, play);
}

namespace {

int SolveLevel(const Level& level, const SolveOptions& options, const std::string& fileName,
               const std::string& replayPath, ReplayPlayer play) {
  const Clock::time_point started = Clock::now();
  const std::array<Solution, 4> phases = SolveAllPhases(level, options);
  std::cout << "key gap: " << options.keyGapMs << " ms\n";
  PrintPhases(std::cout, phases);
  std::int64_t states = 0;
  for (const Solution& s : phases) states += s.states;
  const int best = BestPhase(phases);
  const bool proven = AllProven(phases);
  if (best < 0) {
    std::cout << (proven ? "no solution: the level cannot be solved" : "no solution found within the budget") << "\n";
    if (!HasExit(level)) std::cout << "reason: the level has no exit\n";
  } else {
    const Solution& s = phases[best];
    std::cout << "best: " << s.score << " (phase " << best << ")\n"
              << "time-units: " << s.timeUnits << "\n";
    for (const std::string& line : CommandLines(level, s)) std::cout << "command: " << line << "\n";
    std::cout << "keys: " << s.keys.size() << (s.keys.empty() ? "" : ":") << KeyList(s) << "\n";
    const Replay replay = ReplayOfSolution(level, fileName, s);
    if (const std::string problem = Confirm(play, replay); !problem.empty()) {
      std::cerr << "morvantile-level: " << problem << "\n";
      return 1;
    }
    std::cout << "confirmed: the game plays the solution to " << s.score << "\n";
    // An output the user named: "-" and pipes take it as a stream, links
    // are followed; the report so far comes first.
    std::cout.flush();
    if (!replayPath.empty() && !(CanWriteReplay(replay) && WriteOutput(replayPath, FormatReplay(replay)))) {
      std::cerr << "morvantile-level: " << ShownPath(replayPath) << ": cannot write the replay\n";
      return 1;
    }
  }
  std::cout << "proven: " << (proven ? "yes" : "no") << "\n"
            << "states: " << states << "\n"
            << "time: " << std::fixed << std::setprecision(2) << SecondsSince(started) << " s\n";
  return best < 0 ? 3 : 0;
}

int CheckLevel(const Level& level, const SolveOptions& options, const std::string& fileName, ReplayPlayer play) {
  // Every search of the report shares the command's one deadline.
  const LevelReport report = ReportOnLevel(level, options, fileName, play);
  for (const std::string& line : report.lines) std::cout << line << "\n";
  if (report.parFound)
    for (const std::string& line : CoverageLines(RunCoverage(level, report.par))) std::cout << line << "\n";
  return report.solved ? 0 : 3;
}

}  // namespace

}  // namespace morv
