/*
 * Turns solver searches into the lines of a level's report. ReportOnLevel turns away a level that
 * cannot be searched, plays the ball without keys, runs three searches that differ in their
 * options, then one more for each kind of command in stock. Every search covers the four block
 * clock phases, adds to the state count and can clear the shared proven flag. A solution's score
 * is printed only after Confirm has accepted its replay; otherwise the mismatch takes its place.
 */
#include "solver/level_report.h"

#include <algorithm>
#include <climits>
#include <string>

#include "base/keys.h"

namespace morv {

// Index 0 is blank so that a kind's number, 1 to 3 as in commandStock, is its index. An action
// becomes a kind by subtracting kAntigravity and adding 1.
const char* const kCommandKindNames[4] = {"", "antigravity", "barricade", "bridge"};

// The strict comparison keeps the lowest phase on a tie: scores 50, 40, 40 in phases 0 to 2 give
// phase 1. Phases without a solution are passed over, as their score means nothing.
int BestPhase(const std::array<Solution, 4>& phases) {
  int best = -1;
  for (int p = 0; p < 4; ++p)
    if (phases[p].found && (best < 0 || phases[p].score < phases[best].score)) best = p;
  return best;
}

// A phase can be proven without a solution: its search then ended having shown that there is none.
bool AllProven(const std::array<Solution, 4>& phases) {
  for (const Solution& s : phases)
    if (!s.proven) return false;
  return true;
}

namespace {

// Plays the solution through the game: "" when it gives its score (or
// there is no game to play it), else what it gave.
std::string Confirm(ReplayPlayer play, const Replay& replay) {
  if (!play) return "";
  const ReplayOutcome outcome = play(replay);
  if (outcome.Matches(replay)) return "";
  return "the game plays the solution to " + outcome.message + " " + std::to_string(outcome.timeUnits) +
         " time units, score " + std::to_string(outcome.score) +
         (outcome.problem.empty() ? "" : ": " + outcome.problem);
}

// "2 placements: 1 antigravity, 1 bridge": the commands the run puts down.
std::string Placements(const Solution& s) {
  // Counts key presses, not what remains on the board: a command placed and later taken back still
  // counts as one placement.
  int count[4] = {};
  for (const TimedKey& k : s.keys)
    if (k.action >= Action::kAntigravity && k.action <= Action::kBridge)
      ++count[static_cast<int>(k.action) - static_cast<int>(Action::kAntigravity) + 1];
  const int total = count[1] + count[2] + count[3];
  std::string text = std::to_string(total) + (total == 1 ? " placement" : " placements");
  // The colon goes before the first kind only, then commas follow. With no placements neither is
  // added and the text is just "0 placements".
  const char* separator = ": ";
  for (int k = 1; k <= 3; ++k) {
    if (!count[k]) continue;
    text += separator + std::to_string(count[k]) + " " + kCommandKindNames[k];
    separator = ", ";
  }
  return text;
}

}  // namespace

bool HasExit(const Level& level) {
  for (int y = kInteriorTop; y <= kInteriorBottom; ++y)
    for (int x = kInteriorLeft; x <= kInteriorRight; ++x)
      if (level.At(x, y) == tile::kExitTop || level.At(x, y) == tile::kExitBottom) return true;
  return false;
}

// A TimedKey holds no cell, so the marker is followed from the level's initial square through
// every arrow key. That makes the cells right only for a solution that starts at the level's
// start, with its keys in order. Any key that is not an arrow or kRemove is taken for one of the
// three placing commands.
std::vector<std::string> CommandLines(const Level& level, const Solution& s) {
  std::vector<std::string> lines;
  int mx = level.initialSquare.x, my = level.initialSquare.y;
  for (const TimedKey& k : s.keys) {
    if (k.action >= Action::kHome && k.action <= Action::kPgDn) {
      const DirectionKey& d = kDirectionKeys[static_cast<int>(k.action) - static_cast<int>(Action::kHome)];
      mx += d.dx;
      my += d.dy;
      continue;
    }
    std::string line =
        k.action == Action::kRemove
            ? "taken back"
            : std::string(kCommandKindNames[static_cast<int>(k.action) - static_cast<int>(Action::kAntigravity) + 1]) +
                  " placed";
    // The cell as the World Builder's read-out shows it (1,1 the top-left
    // cell of the interior), not as a text level's initial-square counts.
    line += " at " + std::to_string(mx - 1) + "," + std::to_string(my - 1) + ", tick " + std::to_string(k.tick);
    lines.push_back(line);
  }
  return lines;
}

std::string ReportRefusal(const Level& level) {
  if (!level.BallStartSet()) return "the level has no ball start";
  if (!HasExit(level)) return "the level has no exit";
  return "";
}

LevelReport ReportOnLevel(const Level& level, const SolveOptions& options, const std::string& fileName,
                          ReplayPlayer play) {
  LevelReport report;
  if (std::string refusal = ReportRefusal(level); !refusal.empty()) {
    report.lines.push_back(refusal);
    return report;
  }
  std::vector<std::string>& out = report.lines;
  bool proven = true;

  // The ball alone: no key at all.
  const BallState alone = PlayKeys(level, 0, {}, 4'000'000);
  // A ball still going after the 4,000,000 ticks has not ended, so RunScore gives -1 and the line
  // reads "no exit", as it does for a lost run.
  const std::int32_t aloneScore = RunScore(level, alone);
  out.push_back(std::string("with no key: ") +
                (aloneScore >= 0 ? "exit, score " + std::to_string(aloneScore) : "no exit"));

  // One search of every phase: the line of its best phase, confirmed by
  // the game, and that phase (-1 for none).
  auto best = [&](const std::string& what, const SolveOptions& o, std::array<Solution, 4>& phases, std::string& line) {
    phases = SolveAllPhases(level, o);
    for (const Solution& s : phases) report.states += s.states;
    proven = proven && AllProven(phases);
    const int b = BestPhase(phases);
    // "unsolvable" needs all four phases searched to their end; if the budget cut even one, a
    // solution may still exist.
    if (b < 0) {
      line = what + ": " + (AllProven(phases) ? "unsolvable" : "no solution found");
      return -1;
    }
    const Solution& s = phases[b];
    if (const std::string problem = Confirm(play, ReplayOfSolution(level, fileName, s)); !problem.empty()) {
      line = what + ": " + problem;
      // A solution the game does not reproduce is treated like none found, so it can become
      // neither the par nor the run that sets solved.
      return -1;
    }
    line = what + ": " + std::to_string(s.score) + " (phase " + std::to_string(b) +
           ", proven: " + (AllProven(phases) ? "yes" : "no") + "), " + std::to_string(s.keys.size()) +
           (s.keys.size() == 1 ? " key" : " keys");
    for (const std::string& command : CommandLines(level, s)) line += "; " + command;
    return b;
  };

  // The keys alone at the key gap; a person with the keys and the mouse
  // (the slack is that run's); and any input at all, which is the par.
  SolveOptions tas = options;
  // With a gap of 0 the scheduler may put the next key on the very next tick.
  tas.keyGapMs = 0;
  SolveOptions mouse = options;
  mouse.mouse = true;
  // Among runs of equal score this keeps the one whose tightest key has the most room, so the
  // slack printed below is the best such a score allows.
  mouse.mostSlack = true;
  const std::string gap = "best, key gap " + std::to_string(options.keyGapMs) + " ms";
  std::array<Solution, 4> keys, human, everyTick;
  std::string keysLine, humanLine, everyTickLine;
  // All three searches run before their lines are added, because the par line stands first and
  // comes from the last of them.
  best(gap, options, keys, keysLine);
  const int humanBest = best(gap + " with the mouse", mouse, human, humanLine);
  const int parPhase = best("best, a key at every tick", tas, everyTick, everyTickLine);
  // The par: the every-tick best, which no input beats, and what it puts down.
  if (parPhase >= 0) {
    report.parFound = true;
    report.par = everyTick[parPhase];
    report.parReplay = ReplayOfSolution(level, fileName, report.par);
    out.push_back("par: " + std::to_string(report.par.score) + ", " + Placements(report.par));
  } else {
    out.push_back("par: none");
  }
  out.push_back(keysLine);
  out.push_back(humanLine);
  out.push_back(everyTickLine);

  for (int k = 1; k <= 3; ++k) {
    if (level.commandStock[k] <= 0) continue;
    SolveOptions without = options;
    // The search then places none of this kind and leaves those already on the board where they
    // stand. The other options are the caller's, so this score compares with the keys-only line,
    // not with the mouse line or the par.
    without.without[k] = true;
    const std::array<Solution, 4> phases = SolveAllPhases(level, without);
    for (const Solution& s : phases) report.states += s.states;
    proven = proven && AllProven(phases);
    const int b = BestPhase(phases);
    std::string line = std::string("without ") + kCommandKindNames[k] + ": ";
    if (b < 0)
      line += AllProven(phases) ? "unsolvable without it" : "no solution found";
    else if (const std::string problem = Confirm(play, ReplayOfSolution(level, fileName, phases[b])); !problem.empty())
      line += problem;
    else
      line += std::to_string(phases[b].score) + (AllProven(phases) ? "" : " (not proven)");
    out.push_back(line);
  }
  // Slack holds one entry per command key, taking back included: 12, 3 and 40 print as 3 ticks. A
  // best run without command keys has none, and the line is left out.
  if (humanBest >= 0 && !human[humanBest].slack.empty()) {
    std::int32_t tightest = INT32_MAX;
    for (std::int32_t s : human[humanBest].slack) tightest = std::min(tightest, s);
    out.push_back("tightest placement: " + std::to_string(tightest) + " ticks of slack");
  }
  // Covers the searches without a kind too, so one of those cut short is enough for "not proven",
  // even when the par itself is proven.
  out.push_back(proven ? "proven" : "not proven within the budget");
  report.solved = humanBest >= 0;
  return report;
}

}  // namespace morv
