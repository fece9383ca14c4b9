#include "generator/generator.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>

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

std::int64_t StatesPerSearch(LevelSize size) {
  switch (size) {
    case LevelSize::kStrip: return 4'000'000;
    case LevelSize::kHalf: return 8'000'000;
    case LevelSize::kFull: return 12'000'000;
  }
  return 0;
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
  // The day's ideas go round: barricades and bridges together, then each
  // command alone (antigravity only alone: with another kind it rarely
  // proves within the day's budget).
  static const std::vector<Idea> kDailyIdeas[4] = {
      {Idea::kBarricade, Idea::kBridge}, {Idea::kAntigravity}, {Idea::kBridge}, {Idea::kBarricade}};
  recipe.ideas = kDailyIdeas[(year * 372 + month * 31 + day) % 4];
  recipe.size = LevelSize::kStrip;
  recipe.statesPerSearch = 1'000'000;
  recipe.stateBudget = 12'000'000;
  recipe.minPlacements = 2;
  recipe.minKinds = static_cast<int>(recipe.ideas.size());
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

// Builds a candidate backwards from what its solution must do: a route of
// corridors, one under the other, with the way the ball takes through each
// fixed first (where it comes in, which way it rolls, where it leaves), and
// then on that way the obstacles that need the recipe's ideas: a pit of
// thorns a bridge crosses, thorns before a wall that a barricade or a
// valve turns the ball from, a low wall that antigravity takes it over, a
// soil wall it digs through, a block it pushes into a pit, a shaft too
// deep for the fall limit, a command lying aside to be fetched.
class Builder {
 public:
  Builder(Random& random, const GenerateRecipe& recipe) : random_(random), recipe_(recipe) {}

  Level Build() {
    PlaceArea();
    ChooseKinds();
    Level& l = level_;
    const bool metal = Has(recipe_.ideas, Idea::kMetal);
    const bool shaft = Has(recipe_.ideas, Idea::kFallLimit) && floors_.size() >= 3;
    const int shaftCorridor = shaft ? Pick(random_, 0, static_cast<int>(floors_.size()) - 3) : -1;

    int dir = Chance(random_, 0.5) ? 1 : -1;
    int entry = dir > 0 ? a_.left + Pick(random_, 0, 2) : a_.right - Pick(random_, 0, 2);
    l.horizontalDirection = static_cast<std::int16_t>(dir);
    l.ballStart = {static_cast<std::int16_t>(entry), static_cast<std::int16_t>(a_.top)};
    l.initialSquare = {static_cast<std::int16_t>(std::clamp(entry + dir * Pick(random_, 2, 6), a_.left, a_.right)),
                       static_cast<std::int16_t>(a_.top + 1)};
    int shaftColumn = 0, shortX = 0;
    for (std::size_t i = 0; i < floors_.size(); ++i) {
      const int floor = floors_[i];
      const bool last = i + 1 == floors_.size();
      if (!last) Fill(l, a_.left, floor, a_.right, floor + thick_ - 1, metal ? tile::kMetal : tile::kBrickWall);
      // Where the ball leaves: at least three cells from where it came in.
      int leave = entry;
      while (std::abs(leave - entry) < 3) leave = Pick(random_, a_.left, a_.right);
      if (recipe_.size != LevelSize::kStrip && std::abs(leave - entry) < (a_.right - a_.left) / 2 &&
          (metal || Chance(random_, 0.7)))
        leave = entry - a_.left > a_.right - entry ? a_.left + Pick(random_, 0, 2) : a_.right - Pick(random_, 0, 2);
      // With metal, a short way out at the start: an exit in the ceiling
      // just ahead, which antigravity placed at once reaches, before the
      // ball drops out of the first corridor a few cells on. The marker
      // starts at the bottom, and behind metal floors it comes too late.
      const bool shortWay = metal && i == 0 && !last;
      if (shortWay) {
        shortX = entry + dir * Pick(random_, 3, 4);
        leave = shortX + dir * 2;
        l.Set(shortX, a_.top - 1, tile::kExitBottom);
        // A wall hanging from the ceiling between the exit and the hole, under
        // which the ball rolls, keeps a ball that rises back up the hole
        // from the exit.
        l.Set(shortX + dir, a_.top, tile::kBrickWall);
        ++want_[1];
      }
      if (last)
        l.Set(leave, floor, tile::kExitTop);
      else
        Fill(l, leave, floor, leave, floor + thick_ - 1, tile::kEmpty);
      const int toward = leave > entry ? 1 : -1;
      busy_.assign(kGridWidth + 2, false);
      busy_[entry] = busy_[leave] = true;
      if (shaftColumn) busy_[shaftColumn] = true;
      if (shortWay)
        ;
      else if (toward == dir)
        Ahead(floor, entry, leave, dir, last);
      else
        Behind(floor, entry, dir, last);
      // The shaft: a hole through this floor and the next ones, straight
      // down to the last corridor, on the ball's way.
      if (static_cast<int>(i) == shaftCorridor) {
        const int lo = std::min(entry, leave) + 1, hi = std::max(entry, leave) - 1;
        for (int x = lo; x <= hi && !shaftColumn; ++x) {
          const int c = Pick(random_, lo, hi);
          if (!busy_[c]) shaftColumn = c;
        }
      }
      if (shaftColumn && !last && l.At(shaftColumn, floor) != tile::kThornsUp)
        Fill(l, shaftColumn, floor, shaftColumn, floor + thick_ - 1, tile::kEmpty);
      entry = leave;
      dir = toward;
    }
    // The marker starts in the last corridor under the short way: straight
    // up it would come in time, but behind metal floors and walls it walks
    // the ball's whole way round, and comes too late.
    if (metal) {
      Fill(l, a_.left - 1, a_.top, a_.left - 1, a_.bottom, tile::kMetal);
      Fill(l, a_.right + 1, a_.top, a_.right + 1, a_.bottom, tile::kMetal);
    }
    if (shortX) l.initialSquare = {static_cast<std::int16_t>(shortX), static_cast<std::int16_t>(a_.bottom)};
    if (Has(recipe_.ideas, Idea::kFallLimit))
      l.fallLimit = static_cast<std::int16_t>(air_ + thick_ + Pick(random_, 0, air_ + thick_ - 1));
    if (Has(recipe_.ideas, Idea::kBoardCommands)) PlaceBoardCommand();
    SetStock();
    l.title = recipe_.title.empty() ? "Generated " + std::to_string(recipe_.seed) : recipe_.title;
    return l;
  }

 private:
  void PlaceArea() {
    Fill(level_, kInteriorLeft, kInteriorTop, kInteriorRight, kInteriorBottom, tile::kMetal);
    int w = 0, h = 0;
    // Floors one cell thick on a strip; on a larger board thicker, so
    // that the ball's way, and with it the search, stays short.
    switch (recipe_.size) {
      case LevelSize::kStrip:
        w = Pick(random_, 18, 36);
        h = Pick(random_, 5, 8);
        break;
      case LevelSize::kHalf:
        w = Pick(random_, 26, 34);
        h = Pick(random_, 14, 18);
        thick_ = Pick(random_, 1, 2);
        break;
      case LevelSize::kFull:
        w = Pick(random_, 28, 38);
        h = Pick(random_, 24, 26);
        thick_ = Pick(random_, 2, 3);
        break;
    }
    // Metal floors count against the cells in use: thin ones, and the
    // whole width on a full board.
    if (Has(recipe_.ideas, Idea::kMetal)) {
      thick_ = 1;
      if (recipe_.size == LevelSize::kFull) w = 38;
    }
    a_.left = kInteriorLeft + 1 + Pick(random_, 0, 38 - w);
    a_.top = kInteriorTop + 1 + Pick(random_, 0, 26 - h);
    a_.right = a_.left + w - 1;
    a_.bottom = a_.top + h - 1;
    Fill(level_, a_.left - 1, a_.top - 1, a_.right + 1, a_.bottom + 1, tile::kSteelWall);
    Fill(level_, a_.left, a_.top, a_.right, a_.bottom, tile::kEmpty);
    air_ = Pick(random_, 2, 3);
    for (int y = a_.top + air_; y + thick_ - 1 <= a_.bottom - air_; y += thick_ + air_) floors_.push_back(y);
    floors_.push_back(a_.bottom + 1);
  }

  // The command kinds the obstacles may need: the recipe's, or when it
  // names none, one or two at random.
  void ChooseKinds() {
    for (Idea idea : recipe_.ideas)
      if (int k = KindOf(idea)) kinds_.push_back(k);
    // Metal's short way needs antigravity.
    if (Has(recipe_.ideas, Idea::kMetal) && !Allowed(1)) kinds_.push_back(1);
    if (kinds_.size() > 1 || (!kinds_.empty() && !Has(recipe_.ideas, Idea::kMetal))) return;
    if (kinds_.empty()) kinds_.push_back(Pick(random_, 1, 3));
    if (Chance(random_, 0.5)) {
      const int other = Pick(random_, 1, 3);
      if (!Allowed(other)) kinds_.push_back(other);
    }
  }

  bool Allowed(int kind) const { return std::find(kinds_.begin(), kinds_.end(), kind) != kinds_.end(); }

  // A free column strictly between from and to, none if there is none.
  int Between(int from, int to) {
    const int lo = std::min(from, to) + 1, hi = std::max(from, to) - 1;
    if (lo > hi) return 0;
    for (int tries = 0; tries < 8; ++tries) {
      const int x = Pick(random_, lo, hi);
      if (!busy_[x] && !busy_[x - 1] && !busy_[x + 1]) {
        busy_[x] = true;
        return x;
      }
    }
    return 0;
  }

  // The way out lies ahead: obstacles between the way in and the way out.
  void Ahead(int floor, int entry, int leave, int dir, bool last) {
    Level& l = level_;
    const int count = Pick(random_, 0, std::abs(leave - entry) > 12 ? 2 : 1);
    for (int n = 0; n < count; ++n) {
      const int x = Between(entry + dir, leave - dir);
      if (!x) return;
      std::vector<int> options;
      if (Allowed(3) && !last) options.push_back(0);
      if (Allowed(1)) options.push_back(1);
      if (Has(recipe_.ideas, Idea::kSoil)) options.push_back(2);
      if (Has(recipe_.ideas, Idea::kBlock) && !last) options.push_back(3);
      if (options.empty()) return;
      switch (options[Pick(random_, 0, static_cast<int>(options.size()) - 1)]) {
        case 0:  // a pit of thorns: a bridge crosses it
          l.Set(x, floor, tile::kEmpty);
          l.Set(x, floor + 1, tile::kThornsUp);
          ++want_[3];
          break;
        case 1:  // a low wall: antigravity takes the ball over it
          l.Set(x, floor - 1, tile::kBrickWall);
          want_[1] += 2;
          break;
        case 2:  // a wall of soil, dug through
          Fill(l, x, floor - air_, x, floor - 1, tile::kSoil);
          break;
        case 3:  // a pit that a block, pushed on, fills
          l.Set(x, floor, tile::kEmpty);
          l.Set(x, floor + 1, tile::kThornsUp);
          if (!busy_[x - dir]) {
            busy_[x - dir] = true;
            l.Set(x - dir, floor - 1, tile::kBlock);
          }
          break;
      }
    }
  }

  // The way out lies behind: the ball rolls away from it first, and turns
  // at the wall unless thorns before the wall end it there.
  void Behind(int floor, int entry, int dir, bool last) {
    Level& l = level_;
    const int wall = dir > 0 ? a_.right + 1 : a_.left - 1;
    if (std::abs(wall - entry) < 4 || Chance(random_, 0.25)) return;
    const bool pit = Allowed(3) && !last, thorns = Allowed(2) || Has(recipe_.ideas, Idea::kValve);
    if (!pit && !thorns) return;
    const int x = Between(entry + dir, wall);
    if (!x) return;
    if (pit && (!thorns || Chance(random_, 0.4))) {
      l.Set(x, floor, tile::kEmpty);
      l.Set(x, floor + 1, tile::kThornsUp);
      ++want_[3];
      return;
    }
    l.Set(x, floor, tile::kThornsUp);
    ++want_[2];
    // A valve before the thorns turns the ball back for nothing.
    if (Has(recipe_.ideas, Idea::kValve)) {
      const int v = Between(entry, x);
      if (v) l.Set(v, floor - 1, dir > 0 ? tile::kValveLeft : tile::kValveRight);
    }
  }

  // A command of a needed kind on an empty cell the ball does not roll
  // over, which the player takes back and places where it is needed.
  void PlaceBoardCommand() {
    for (int tries = 0; tries < 50; ++tries) {
      const int x = Pick(random_, a_.left, a_.right);
      const std::size_t i = static_cast<std::size_t>(Pick(random_, 0, static_cast<int>(floors_.size()) - 1));
      const int y = floors_[i] - air_;
      if (y < a_.top || level_.At(x, y) != tile::kEmpty || level_.At(x, y - 1) != tile::kEmpty ||
          level_.At(x, y + 1) != tile::kEmpty)
        continue;
      const int kind = kinds_[static_cast<std::size_t>(Pick(random_, 0, static_cast<int>(kinds_.size()) - 1))];
      level_.Set(x, y, static_cast<char>(kind - 1));
      boardCommand_ = kind;
      return;
    }
  }

  // The stock: what the obstacles want, sometimes one more, of the
  // allowed kinds only; a command lying on the board is one less.
  void SetStock() {
    for (int k : kinds_) want_[k] = std::max(want_[k], 1);
    for (int k = 1; k <= 3; ++k) {
      int stock =
          Allowed(k) ? std::min(want_[k] + (recipe_.size == LevelSize::kStrip && Chance(random_, 0.3) ? 1 : 0), 4) : 0;
      if (k == boardCommand_) stock = std::max(0, stock - 1);
      level_.commandStock[k] = static_cast<std::int16_t>(stock);
      level_.commandCost[k] = 10;
    }
    level_.timeCost = 1;
  }

  Random& random_;
  const GenerateRecipe& recipe_;
  Level level_;
  Area a_{};
  int air_ = 2;    // the rows of air in a corridor
  int thick_ = 1;  // the rows of a floor
  std::vector<int> floors_;
  std::vector<int> kinds_;
  std::array<int, 4> want_{};
  std::vector<bool> busy_;
  int boardCommand_ = 0;
};

Level BuildCandidate(Random& random, const GenerateRecipe& recipe) { return Builder(random, recipe).Build(); }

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
// ever, whatever the count of time units (found by Brent's method, so no list of states is kept).
bool BallAloneExits(const Level& level, std::int64_t& ticks) {
  BallState s = StartState(level, 0);
  BallState mark = s;
  TickPoint point;
  std::int64_t power = 1, length = 0;
  for (ticks = 0; ticks < 4'000'000; ++ticks) {
    if (!AdvanceToTick(s, nullptr, point)) return s.ending == Ending::kExit;
    // The tick and the time units count on; the rest is the ball's place.
    mark.tick = s.tick;
    mark.run.timeUnits = s.run.timeUnits;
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

// The level an idea's check solves: the level without the idea's tiles, or
// with the fall limit at its most. A command's idea is checked on the
// level itself, with the kind taken from the stock.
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

bool HasBlock(const Level& level) {
  for (int y = kInteriorTop; y <= kInteriorBottom; ++y)
    for (int x = kInteriorLeft; x <= kInteriorRight; ++x)
      if (level.At(x, y) == tile::kBlock) return true;
  return false;
}

bool IdeaIsBetter(Idea idea) { return idea == Idea::kMetal || idea == Idea::kFallLimit; }

bool IsPlacement(Action a) { return a >= Action::kAntigravity && a <= Action::kBridge; }

int PlacementCount(const Solution& s) {
  int count = 0;
  for (const TimedKey& k : s.keys) count += IsPlacement(k.action);
  return count;
}

// How many kinds of command the solution places.
int KindCount(const Solution& s) {
  std::array<bool, kActionCount> placed{};
  for (const TimedKey& k : s.keys)
    if (IsPlacement(k.action)) placed[static_cast<int>(k.action)] = true;
  return static_cast<int>(std::count(placed.begin(), placed.end(), true));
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
  int candidates = 0;
  std::int64_t states = 0;
  std::optional<GeneratedLevel> result;

  explicit Work(const GenerateRecipe& r) : recipe(r), random(r.seed) {
    if (recipe.statesPerSearch <= 0) recipe.statesPerSearch = StatesPerSearch(recipe.size);
  }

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

  // The four phases' searches. The block clock's phase only moves blocks,
  // so without a block every phase is the same search: phase 0's answer
  // stands for all four, and its states are counted once.
  std::array<Solution, 4> Solve(const Level& l, const SolveOptions& o) {
    if (HasBlock(l)) {
      std::array<Solution, 4> phases = SolveAllPhases(l, o);
      for (const Solution& s : phases) states += s.states;
      return phases;
    }
    std::array<Solution, 4> phases;
    phases[0] = SolvePhase(l, 0, o);
    states += phases[0].states;
    for (int p = 1; p < 4; ++p) {
      phases[p] = phases[0];
      phases[p].phase = p;
    }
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
        if (PlacementCount(best) < recipe.minPlacements || KindCount(best) < recipe.minKinds) return Reject();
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
        const std::array<Solution, 4> person = Solve(level, o);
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
