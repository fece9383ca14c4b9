#include "generator/generator.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <unordered_set>

#include "base/random.h"
#include "play/ball_rules.h"
#include "world/text_level.h"

namespace morv {

namespace {

constexpr const char* kIdeaNames[kIdeaCount] = {"antigravity", "barricade", "bridge",     "soil",          "valve",
                                                "block",       "metal",     "fall-limit", "board-commands"};
constexpr const char* kSizeNames[3] = {"strip", "half", "full"};
constexpr int kInteriorCells = 40 * 28;
constexpr int kMaxCandidates = 1'000'000;

// The command kind (1..3) an idea stands for, 0 for the others.
int KindOf(Idea idea) {
  switch (idea) {
    case Idea::kAntigravity: return 1;
    case Idea::kBarricade: return 2;
    case Idea::kBridge: return 3;
    default: return 0;
  }
}

bool Has(const std::vector<Idea>& ideas, Idea idea) {
  return std::find(ideas.begin(), ideas.end(), idea) != ideas.end();
}

// A whole number in [lo, hi] from the game's generator.
int Pick(Random& random, int lo, int hi) { return lo + static_cast<int>(random.Next() * (hi - lo + 1)); }
bool Chance(Random& random, double p) { return random.Next() < p; }

}  // namespace

const char* IdeaName(Idea idea) { return kIdeaNames[static_cast<int>(idea)]; }

bool ParseIdeas(const std::string& text, std::vector<Idea>& ideas, std::string& error) {
  ideas.clear();
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    const std::string name = text.substr(start, end - start);
    int found = -1;
    for (int i = 0; i < kIdeaCount; ++i)
      if (name == kIdeaNames[i]) found = i;
    if (found < 0) {
      error = "unknown idea '" + name +
              "': the ideas are antigravity, barricade, bridge, soil, valve, block, metal, fall-limit, board-commands";
      return false;
    }
    if (Has(ideas, static_cast<Idea>(found))) {
      error = "the idea " + name + " is named twice";
      return false;
    }
    ideas.push_back(static_cast<Idea>(found));
    start = end + 1;
  }
  return true;
}

const char* LevelSizeName(LevelSize size) { return kSizeNames[static_cast<int>(size)]; }

bool ParseLevelSize(const std::string& text, LevelSize& size) {
  for (int i = 0; i < 3; ++i)
    if (text == kSizeNames[i]) {
      size = static_cast<LevelSize>(i);
      return true;
    }
  return false;
}

// ---------------------------------------------------------------- the day

bool ValidDailyDate(int year, int month, int day) {
  if (year < 2000 || year > 2099 || month < 1 || month > 12 || day < 1) return false;
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

bool ParseDailyDate(const std::string& text, int& year, int& month, int& day) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (text[i] < '0' || text[i] > '9') return false;
  year = std::stoi(text.substr(0, 4));
  month = std::stoi(text.substr(5, 2));
  day = std::stoi(text.substr(8, 2));
  return ValidDailyDate(year, month, day);
}

std::string DailyLevelName(int year, int month, int day) {
  char name[16];
  std::snprintf(name, sizeof name, "D-%02d%02d%02d", year % 100, month % 100, day % 100);
  return name;
}

GenerateRecipe DailyRecipe(int year, int month, int day) {
  GenerateRecipe recipe;
  recipe.seed = static_cast<std::uint32_t>(year * 10000 + month * 100 + day);
  // The day's idea goes round the three commands.
  static constexpr Idea kDailyIdeas[3] = {Idea::kBarricade, Idea::kBridge, Idea::kAntigravity};
  recipe.ideas = {kDailyIdeas[(year * 372 + month * 31 + day) % 3]};
  recipe.size = LevelSize::kStrip;
  recipe.statesPerSearch = 1'000'000;
  recipe.stateBudget = 12'000'000;
  recipe.minPlacements = 2;
  recipe.report = false;
  char title[31];
  std::snprintf(title, sizeof title, "Level of %04d-%02d-%02d", year, month, day);
  recipe.title = title;
  return recipe;
}

// ---------------------------------------------------------------- figures

int CellsInUse(const Level& level) {
  int cells = 0;
  for (int y = kInteriorTop; y <= kInteriorBottom; ++y)
    for (int x = kInteriorLeft; x <= kInteriorRight; ++x) cells += level.At(x, y) != tile::kMetal;
  return cells;
}

Coverage RunCoverage(const Level& level, const Solution& solution) {
  std::array<bool, kGridWidth + 1> columns{};
  std::array<bool, kGridHeight + 1> rows{};
  BallState s = StartState(level, static_cast<std::int16_t>(solution.phase));
  TickPoint point;
  std::size_t next = 0;
  auto mark = [&] {
    if (s.x >= kInteriorLeft && s.x <= kInteriorRight) columns[s.x] = true;
    if (s.y >= kInteriorTop && s.y <= kInteriorBottom) rows[s.y] = true;
  };
  mark();
  // The run as PlayKeys plays it, the ball's cell marked at every tick.
  for (std::int64_t tick = 0; tick < 4'000'000 && AdvanceToTick(s, nullptr, point); ++tick) {
    mark();
    TickControls(s, nullptr);
    while (next < solution.keys.size() && solution.keys[next].tick < tick) ++next;
    if (next < solution.keys.size() && solution.keys[next].tick == tick)
      ApplyAction(s, nullptr, solution.keys[next++].action);
  }
  mark();
  Coverage coverage;
  for (bool c : columns) coverage.columns += c;
  for (bool r : rows) coverage.rows += r;
  return coverage;
}

std::vector<std::string> CoverageLines(const Coverage& coverage) {
  return {"columns passed: " + std::to_string(coverage.columns) + " of 40",
          "rows passed: " + std::to_string(coverage.rows) + " of 28"};
}

namespace {

// ---------------------------------------------------------------- building

// A level's play area: its inner cells, with a frame of steel wall around
// them and metal everywhere else.
struct Area {
  int left, top, right, bottom;
};

void Fill(Level& level, int x0, int y0, int x1, int y1, char c) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) level.Set(x, y, c);
}

// Builds a candidate: a route of corridors, one under the other, that the
// ball zig-zags down through from its start to the exit in the last one;
// then on that route the obstacles of the recipe's ideas, each of which
// the ball alone cannot pass and a command (or the idea's tile) lets it.
Level BuildCandidate(Random& random, const GenerateRecipe& recipe) {
  Level level;
  Fill(level, kInteriorLeft, kInteriorTop, kInteriorRight, kInteriorBottom, tile::kMetal);
  int w = 0, h = 0;
  switch (recipe.size) {
    case LevelSize::kStrip:
      w = Pick(random, 18, 36);
      h = Pick(random, 5, 8);
      break;
    case LevelSize::kHalf:
      w = Pick(random, 28, 38);
      h = Pick(random, 14, 17);
      break;
    case LevelSize::kFull:
      w = 38;
      h = Pick(random, 21, 26);
      break;
  }
  Area a;
  a.left = kInteriorLeft + 1 + Pick(random, 0, 38 - w);
  a.top = kInteriorTop + 1 + Pick(random, 0, 26 - h);
  a.right = a.left + w - 1;
  a.bottom = a.top + h - 1;
  Fill(level, a.left - 1, a.top - 1, a.right + 1, a.bottom + 1, tile::kSteelWall);
  Fill(level, a.left, a.top, a.right, a.bottom, tile::kEmpty);

  // The corridors: floors every `pitch` rows, the last one the frame.
  const int pitch = Pick(random, 3, 4);
  std::vector<int> floors;
  for (int y = a.top + pitch - 1; y <= a.bottom - 2; y += pitch) floors.push_back(y);
  floors.push_back(a.bottom + 1);
  int dir = Chance(random, 0.5) ? 1 : -1;
  level.horizontalDirection = static_cast<std::int16_t>(dir);
  const int startX = dir > 0 ? a.left + Pick(random, 0, 2) : a.right - Pick(random, 0, 2);
  level.ballStart = {static_cast<std::int16_t>(startX), static_cast<std::int16_t>(a.top)};
  level.initialSquare = {static_cast<std::int16_t>(std::clamp(startX + dir * Pick(random, 2, 6), a.left, a.right)),
                         static_cast<std::int16_t>(a.top + 1)};
  int stockWanted[4] = {};

  for (std::size_t i = 0; i < floors.size(); ++i) {
    const int floor = floors[i];
    const bool last = i + 1 == floors.size();
    if (!last) Fill(level, a.left, floor, a.right, floor, tile::kBrickWall);
    // Where the ball leaves this corridor: a hole at its far end, or the exit.
    const int farX = dir > 0 ? a.right : a.left;
    if (last) {
      level.Set(farX - dir * Pick(random, 0, 3), floor, tile::kExitTop);
    } else {
      level.Set(farX, floor, tile::kEmpty);
      level.Set(farX - dir, floor, tile::kEmpty);
    }
    // An obstacle somewhere between where the ball comes in and where it leaves.
    const int nearX = dir > 0 ? a.left : a.right;
    const int span = std::abs(farX - nearX);
    if (span > 8 && Chance(random, 0.75)) {
      const int x = nearX + dir * Pick(random, 4, span - 4);
      const int choice = Pick(random, 0, 2);
      if (choice == 0 && !last && floor + 1 <= a.bottom) {
        // A pit of thorns: a bridge crosses it.
        level.Set(x, floor, tile::kEmpty);
        level.Set(x, floor + 1, tile::kThornsUp);
        ++stockWanted[3];
      } else if (choice == 1) {
        // A low wall: the ball turns back at it and shuttles for ever;
        // antigravity takes it over.
        level.Set(x, floor - 1, tile::kBrickWall);
        ++stockWanted[1];
      } else {
        // Thorns at the end of the way: the ball must turn back before them.
        level.Set(x, floor, tile::kThornsUp);
        ++stockWanted[2];
      }
    }
    dir = -dir;
  }

  // The stock: what the obstacles want, plus the named ideas' kinds.
  for (Idea idea : recipe.ideas)
    if (int k = KindOf(idea)) stockWanted[k] = std::max(stockWanted[k], 1);
  bool commandIdea = false;
  for (Idea idea : recipe.ideas) commandIdea = commandIdea || KindOf(idea) > 0;
  for (int k = 1; k <= 3; ++k) {
    int stock = stockWanted[k] ? std::min(stockWanted[k] + Pick(random, 0, 1), 4) : 0;
    if (commandIdea) {
      bool named = false;
      for (Idea idea : recipe.ideas) named = named || KindOf(idea) == k;
      if (!named) stock = 0;
    }
    level.commandStock[k] = static_cast<std::int16_t>(stock);
    level.commandCost[k] = 10;
  }
  level.timeCost = 1;
  level.fallLimit = 10;
  level.title = recipe.title.empty() ? "Generated " + std::to_string(recipe.seed) : recipe.title;
  return level;
}

bool SizeFits(const Level& level, LevelSize size) {
  const int cells = CellsInUse(level);
  switch (size) {
    case LevelSize::kStrip: return cells * 100 <= kInteriorCells * 40;
    case LevelSize::kHalf: return cells * 100 >= kInteriorCells * 40 && cells * 100 <= kInteriorCells * 70;
    case LevelSize::kFull: return cells * 100 >= kInteriorCells * 70;
  }
  return false;
}

// Whether the ball alone, no key at all, reaches an exit; ticks gets the
// ticks played. Without keys a state seen before at a tick repeats for
// ever (found by Brent's method, so no list of states is kept).
bool BallAloneExits(const Level& level, std::int64_t& ticks) {
  BallState s = StartState(level, 0);
  BallState mark = s;
  TickPoint point;
  std::int64_t power = 1, length = 0;
  for (ticks = 0; ticks < 4'000'000; ++ticks) {
    if (!AdvanceToTick(s, nullptr, point)) return s.ending == Ending::kExit;
    mark.tick = s.tick;
    if (s == mark) return false;
    if (++length == power) {
      mark = s;
      power *= 2;
      length = 0;
    }
    TickControls(s, nullptr);
  }
  return false;
}

// The level an idea's check solves, and whether it takes a kind away.
Level VariantWithout(const Level& level, Idea idea) {
  Level v = level;
  auto replace = [&](auto test, char to) {
    for (int y = kInteriorTop; y <= kInteriorBottom; ++y)
      for (int x = kInteriorLeft; x <= kInteriorRight; ++x)
        if (test(v.At(x, y))) v.Set(x, y, to);
  };
  switch (idea) {
    case Idea::kSoil: replace([](char c) { return c == tile::kSoil; }, tile::kBrickWall); break;
    case Idea::kValve:
      replace([](char c) { return c == tile::kValveLeft || c == tile::kValveRight; }, tile::kEmpty);
      break;
    case Idea::kBlock: replace([](char c) { return c == tile::kBlock; }, tile::kEmpty); break;
    case Idea::kMetal: replace([](char c) { return c == tile::kMetal; }, tile::kSteelWall); break;
    case Idea::kFallLimit: v.fallLimit = kMaxFallLimit; break;
    case Idea::kBoardCommands: replace([](char c) { return IsCommand(c); }, tile::kEmpty); break;
    default: break;
  }
  return v;
}

bool IdeaIsBetter(Idea idea) { return idea == Idea::kMetal || idea == Idea::kFallLimit; }

int PlacementCount(const Solution& s) {
  int count = 0;
  for (const TimedKey& k : s.keys) count += k.action >= Action::kAntigravity && k.action <= Action::kBridge;
  return count;
}

}  // namespace

// ---------------------------------------------------------------- the work

// A candidate goes through these searches in turn; it is thrown away at
// the first that fails.
enum class Task { kBuild, kPar, kPerson, kIdea, kReport, kDone };

struct Generation::Work {
  GenerateRecipe recipe;
  Random random;
  Task task = Task::kBuild;
  std::size_t idea = 0;  // the next idea to check
  Level level;
  std::array<Solution, 4> par;
  int parPhase = -1;
  std::array<Solution, 4> person;
  int candidates = 0;
  std::int64_t states = 0;
  std::optional<GeneratedLevel> result;

  explicit Work(const GenerateRecipe& r) : recipe(r), random(r.seed) {}

  // The options of a search; a candidate's searches never take more than
  // the budget has left, so that the budget holds.
  SolveOptions Options(int keyGapMs, bool withinBudget = true) const {
    SolveOptions o;
    o.keyGapMs = keyGapMs;
    o.seconds = 0;
    o.memoryMb = 0;
    o.threads = std::max(1, recipe.threads);
    o.maxStates = recipe.statesPerSearch;
    if (withinBudget) o.maxStates = std::max<std::int64_t>(1, std::min(o.maxStates, recipe.stateBudget - states));
    return o;
  }

  std::array<Solution, 4> Solve(const Level& l, const SolveOptions& o) {
    std::array<Solution, 4> phases = SolveAllPhases(l, o);
    for (const Solution& s : phases) states += s.states;
    return phases;
  }

  void Reject() { task = Task::kBuild; }

  void Step() {
    switch (task) {
      case Task::kBuild: {
        ++candidates;
        level = BuildCandidate(random, recipe);
        if (!SizeFits(level, recipe.size)) return;
        std::int64_t ticks = 0;
        const bool exits = BallAloneExits(level, ticks);
        states += ticks;
        if (exits) return;
        idea = 0;
        task = Task::kPar;
        return;
      }
      case Task::kPar: {
        par = Solve(level, Options(0));
        parPhase = BestPhase(par);
        if (!AllProven(par) || parPhase < 0) return Reject();
        const Solution& best = par[parPhase];
        if (PlacementCount(best) < recipe.minPlacements) return Reject();
        if (recipe.size != LevelSize::kStrip) {
          const Coverage c = RunCoverage(level, best);
          if (c.columns < kMinColumns || c.rows < kMinRows) return Reject();
        }
        task = recipe.ideas.empty() ? Task::kPerson : Task::kIdea;
        return;
      }
      case Task::kIdea: {
        const Idea i = recipe.ideas[idea];
        SolveOptions o = Options(40);
        if (int k = KindOf(i)) o.without[k] = true;
        const std::array<Solution, 4> phases = Solve(VariantWithout(level, i), o);
        if (!AllProven(phases)) return Reject();
        const int b = BestPhase(phases);
        const std::int32_t p = par[parPhase].score;
        const bool ok =
            IdeaIsBetter(i) ? b >= 0 && phases[b].score * 5 <= p * 4 : b < 0 || phases[b].score * 4 >= p * 5;
        if (!ok) return Reject();
        if (++idea == recipe.ideas.size()) task = Task::kPerson;
        return;
      }
      case Task::kPerson: {
        SolveOptions o = Options(40);
        o.mouse = true;
        o.mostSlack = true;
        person = Solve(level, o);
        const int b = BestPhase(person);
        if (!AllProven(person) || b < 0 || person[b].score != par[parPhase].score) return Reject();
        int tightest = INT_MAX;
        for (std::int32_t s : person[b].slack) tightest = std::min(tightest, s);
        if (tightest < recipe.minSlack) return Reject();
        Keep(tightest);
        return;
      }
      case Task::kReport: {
        // The kept level's report has a full search's budget, whatever is left.
        const SolveOptions o = Options(40, false);
        const LevelReport report = ReportOnLevel(level, o, "", recipe.play);
        states += report.states;
        result->report = report.lines;
        for (const std::string& line : CoverageLines(result->coverage)) result->report.push_back(line);
        task = Task::kDone;
        return;
      }
      case Task::kDone: return;
    }
  }

  void Keep(int tightest) {
    GeneratedLevel g;
    g.level = level;
    g.text = FormatTextLevel(level);
    g.par = par[parPhase].score;
    g.phase = parPhase;
    g.placements = PlacementCount(par[parPhase]);
    g.tightestSlack = tightest;
    g.coverage = RunCoverage(level, par[parPhase]);
    g.cellsInUse = CellsInUse(level);
    result = g;
    task = recipe.report ? Task::kReport : Task::kDone;
  }

  // A build that fails at once costs no states: the count of candidates
  // bounds those.
  bool Done() const {
    return task == Task::kDone || (!result && (states >= recipe.stateBudget || candidates >= kMaxCandidates));
  }
};

Generation::Generation(const GenerateRecipe& recipe) : work_(std::make_unique<Work>(recipe)) {}
Generation::~Generation() = default;

bool Generation::Step() {
  if (work_->Done()) return false;
  work_->Step();
  if (work_->result) {
    work_->result->candidates = work_->candidates;
    work_->result->states = work_->states;
  }
  return !work_->Done();
}

double Generation::Progress() const {
  if (work_->Done()) return 1;
  return std::min(1.0, static_cast<double>(work_->states) / static_cast<double>(work_->recipe.stateBudget));
}

const std::optional<GeneratedLevel>& Generation::Result() const { return work_->result; }
int Generation::Candidates() const { return work_->candidates; }
std::int64_t Generation::States() const { return work_->states; }

std::optional<GeneratedLevel> Generate(const GenerateRecipe& recipe) {
  Generation generation(recipe);
  while (generation.Step()) {
  }
  return generation.Result();
}

}  // namespace morv
