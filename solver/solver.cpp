#include "solver/solver.h"

#include <pthread.h>
#include <sys/resource.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "base/keys.h"
#include "play/high_scores.h"
#include "play/replay.h"
#include "play/run.h"

namespace morv {

namespace {

constexpr int kCells = kGridWidth * kGridHeight;
constexpr int kFrameMs = 11;  // the pause after every animation frame

int CellIndex(int x, int y) { return (y - 1) * kGridWidth + (x - 1); }

// A tick as the player's key finds it: where the ball is and how far play
// time has gone. Enough to tell whether the controls take a key at a cell.
struct TickInfo {
  std::int16_t x, y, h, g, runState;
  // During a bounce: the cell behind the ball refuses commands when the
  // cell behind that is free.
  bool behindRefused;
  std::int32_t timeMs;
};

TickInfo InfoOf(const BallState& s, std::int32_t timeMs) {
  const bool bouncing = s.run.runState & kBouncing;
  return {s.x, s.y, s.h, s.g, s.run.runState, bouncing && s.CellIsFree(s.x - 2 * s.h, s.y), timeMs};
}

bool Taken(const TickInfo& t, int x, int y) {
  if (y == t.y && (x == t.x || x == t.x + t.h)) return true;
  return (t.runState & kVerticalPhase) && t.g == -1 && y == t.y - 1;
}

// One key that the plan needs: at cell (x, y), after tick lo - 1 and no
// later than tick hi, putting `put` there (a command code, or ' ' to take
// one back) over `held`.
struct Job {
  std::int16_t x, y;
  char put, held;
  std::int32_t lo, hi;
};

bool Accepts(const TickInfo& t, const Job& j) {
  if (Taken(t, j.x, j.y)) return false;
  // Taking back has no bounce rule; placing has.
  return j.put == ' ' || !(t.behindRefused && j.y == t.y && j.x == t.x - t.h);
}

// The marker's walk: the fewest keys from one cell to another, one move per
// key, diagonals included; never onto metal from outside it. Worked out
// once for every cell the marker can reach from where it starts, then only
// read, by every thread of a search.
class MarkerMap {
 public:
  MarkerMap(const Level& level, int mx, int my) : level_(level) {
    // The moves each cell allows, a bit for each of the eight directions.
    std::array<std::uint8_t, kCells> moves{};
    for (int y = kInteriorTop; y <= kInteriorBottom; ++y)
      for (int x = kInteriorLeft; x <= kInteriorRight; ++x)
        for (int d = 0; d < 8; ++d) {
          const int nx = x + kDirectionKeys[d].dx, ny = y + kDirectionKeys[d].dy;
          if (nx >= kInteriorLeft && nx <= kInteriorRight && ny >= kInteriorTop && ny <= kInteriorBottom &&
              MarkerMayStep(level.At(x, y), level.At(nx, ny)))
            moves[CellIndex(x, y)] |= static_cast<std::uint8_t>(1u << d);
        }
    unreached_.fill(-1);
    slot_.fill(-1);
    std::vector<int> queue;
    auto walk = [&](int from, std::array<std::int16_t, kCells>& dist) {
      dist.fill(-1);
      dist[from] = 0;
      queue.assign(1, from);
      for (size_t q = 0; q < queue.size(); ++q) {
        const int c = queue[q];
        for (int d = 0; d < 8; ++d) {
          if (!(moves[c] >> d & 1)) continue;
          const int n = c + kDirectionKeys[d].dy * kGridWidth + kDirectionKeys[d].dx;
          if (dist[n] >= 0) continue;
          dist[n] = static_cast<std::int16_t>(dist[c] + 1);
          diameter_ = std::max<int>(diameter_, dist[n]);
          queue.push_back(n);
        }
      }
    };
    std::array<std::int16_t, kCells> reachable;
    walk(CellIndex(mx, my), reachable);
    walks_.reserve(std::count_if(reachable.begin(), reachable.end(), [](std::int16_t d) { return d >= 0; }));
    for (int c = 0; c < kCells; ++c) {
      if (reachable[c] < 0) continue;
      slot_[c] = static_cast<std::int16_t>(walks_.size());
      walk(c, walks_.emplace_back());
    }
  }

  // The keys from (x, y) to every cell, -1 where it cannot go; all -1 from
  // a cell the marker never reaches.
  const std::array<std::int16_t, kCells>& From(int x, int y) const {
    const int slot = slot_[CellIndex(x, y)];
    return slot >= 0 ? walks_[slot] : unreached_;
  }

  // The most keys the marker ever needs from one cell it can reach to
  // another.
  int Diameter() const { return diameter_; }

  // The moves of a click's walk: toward the cell, diagonally while both
  // coordinates differ, then straight; empty when it stops on the way
  // (before a step onto metal from outside it), as the game's walk does.
  std::vector<Action> ClickWalkMoves(int fx, int fy, int tx, int ty) const {
    std::vector<Action> moves;
    while (fx != tx || fy != ty) {
      const int dx = (tx > fx) - (tx < fx), dy = (ty > fy) - (ty < fy);
      if (level_.At(fx + dx, fy + dy) == tile::kMetal && level_.At(fx, fy) != tile::kMetal) return {};
      for (int d = 0; d < 8; ++d)
        if (kDirectionKeys[d].dx == dx && kDirectionKeys[d].dy == dy)
          moves.push_back(static_cast<Action>(static_cast<int>(Action::kHome) + d));
      fx += dx;
      fy += dy;
    }
    return moves;
  }

  // The steps of a click's walk; -1 when it stops on the way, 0 when the
  // marker is there already.
  int ClickWalk(int fx, int fy, int tx, int ty) const {
    if (fx == tx && fy == ty) return 0;
    const std::vector<Action> moves = ClickWalkMoves(fx, fy, tx, ty);
    return moves.empty() ? -1 : static_cast<int>(moves.size());
  }

  // The moves of a shortest walk.
  std::vector<Action> Walk(int fx, int fy, int tx, int ty) const {
    std::vector<Action> moves;
    while (fx != tx || fy != ty) {
      // Step to a neighbour from which the target is one key nearer.
      const int here = From(fx, fy)[CellIndex(tx, ty)];
      bool stepped = false;
      for (int d = 0; d < 8 && !stepped; ++d) {
        const DirectionKey& k = kDirectionKeys[d];
        const int nx = fx + k.dx, ny = fy + k.dy;
        if (nx < kInteriorLeft || nx > kInteriorRight || ny < kInteriorTop || ny > kInteriorBottom) continue;
        if (!MarkerMayStep(level_.At(fx, fy), level_.At(nx, ny))) continue;
        if (From(nx, ny)[CellIndex(tx, ty)] == here - 1) {
          moves.push_back(static_cast<Action>(static_cast<int>(Action::kHome) + d));
          fx = nx;
          fy = ny;
          stepped = true;
        }
      }
      if (!stepped) return {};
    }
    return moves;
  }

 private:
  const Level& level_;
  std::vector<std::array<std::int16_t, kCells>> walks_;
  std::array<std::int16_t, kCells> slot_;  // each cell's walks in walks_, -1: none
  std::array<std::int16_t, kCells> unreached_;
  int diameter_ = 0;
};

Action PutAction(char put) {
  switch (put) {
    case tile::kAntigravity: return Action::kAntigravity;
    case tile::kBarricade: return Action::kBarricade;
    case tile::kBridgeCommand: return Action::kBridge;
    default: return Action::kRemove;
  }
}

// Two independent 64-bit hashes of a run of bytes, eight at a time: together
// they tell states apart with no chance of a mix-up worth counting.
void HashBytes(const void* data, size_t n, std::uint64_t& a, std::uint64_t& b) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; i += 8) {
    std::uint64_t w = 0;
    std::memcpy(&w, p + i, std::min<size_t>(8, n - i));
    a = (a ^ w) * 0x9E3779B97F4A7C15ULL;
    a ^= a >> 29;
    b = (b + w + (b << 7)) * 0xC2B2AE3D27D4EB4FULL;
    b ^= b >> 31;
  }
}

// A state of the search as the future sees it: the rules' state without
// the ticks and time units counted so far (the block clock only by its
// phase, which is all the rules read of it), and how many keys the plan
// holds.
struct StateKey {
  std::uint64_t a = 0, b = 0;
  bool operator==(const StateKey&) const = default;
};
struct StateKeyHash {
  std::size_t operator()(const StateKey& k) const { return static_cast<std::size_t>(k.a); }
};

// Records what one call of the rules touched and which command reads it met.
class Recorder : public RunView {
 public:
  void CellChanged(const BallState& s, int x, int y) override { changes.push_back({CellIndex(x, y), s.At(x, y)}); }
  void CommandRead(const BallState&, int x, int y) override {
    reads.push_back(CellIndex(x, y));
    changesBeforeRead.push_back(changes.size());
  }
  void Clear() {
    changes.clear();
    reads.clear();
    changesBeforeRead.clear();
  }
  // True when the cell was changed or read in this call before read n.
  bool TouchedBefore(size_t n, int cell) const {
    for (size_t r = 0; r < n; ++r)
      if (reads[r] == cell) return true;
    for (size_t c = 0; c < changesBeforeRead[n]; ++c)
      if (changes[c].first == cell) return true;
    return false;
  }
  std::vector<std::pair<int, char>> changes;
  std::vector<int> reads;
  std::vector<size_t> changesBeforeRead;
};

// Starts body on a thread of its own with a stack for the longest runs:
// the search recurses once for every command read on a run's way.
bool StartWithBigStack(std::function<void()>& body, pthread_t& thread) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, std::size_t{1} << 30);
  auto run = [](void* arg) -> void* {
    (*static_cast<std::function<void()>*>(arg))();
    return nullptr;
  };
  const bool started = pthread_create(&thread, &attr, run, &body) == 0;
  pthread_attr_destroy(&attr);
  return started;
}

class Search {
 public:
  Search(const Level& level, const BallState& start, const SolveOptions& options, const MarkerMap& marker)
      : level_(level), options_(options), marker_(marker), start_(start), phase_(start.blockClock % 4) {
    deadline_ = options.deadline != std::chrono::steady_clock::time_point{} ? options.deadline
                : options.seconds > 0                                       ? std::chrono::steady_clock::now() +
                                            std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                std::chrono::duration<double>(options.seconds))
                                      : std::chrono::steady_clock::time_point::max();
    startValue_ = CommandValue(level);
    MeasureExitSteps();
    memoryLimit_ = options.memoryMb > 0 ? options.memoryMb * 1024 * 1024 : INT64_MAX;
  }

  // The search of the phase on `threads` threads: this one and threads - 1
  // helpers, which share the bound, the best run so far and the budget, and
  // each take over a branch of another's search whenever they would
  // otherwise wait. The best score and whether it is proven are the same
  // for every thread count; the states searched are not, as a best run
  // found sooner cuts more.
  Solution Run(int threads) {
    const auto started = std::chrono::steady_clock::now();
    Solution result;
    result.phase = phase_;
    Shared shared;
    shared_ = &shared;
    std::vector<std::unique_ptr<Search>> helpers;
    for (int i = 1; i < threads; ++i) {
      helpers.push_back(std::make_unique<Search>(level_, start_, options_, marker_));
      helpers.back()->shared_ = &shared;
      helpers.back()->deadline_ = deadline_;
    }
    std::vector<Search*> all{this};
    for (auto& helper : helpers) all.push_back(helper.get());
    // Deepening on the score: every node whose lower bound is within the
    // bound is explored; a solution tightens the bound at once.
    // The first rounds are small: they run on this thread alone until one
    // takes long enough for the helpers to gain more than they cost.
    std::int64_t bound = 1;
    bool sharing = false;
    for (;;) {
      shared.bound = shared.best >= 0 ? Bound() : bound;
      auto root = std::make_unique<Task>();
      root->base.s = start_;
      root->base.touched.fill(0);
      root->base.penalty = startValue_ - CommandValueOf(start_);
      for (Search* w : all) w->exceeded_ = INT64_MAX;
      const std::int64_t statesBefore = states_;
      RunIteration(std::move(root), sharing ? all : std::vector<Search*>{this});
      sharing = sharing || states_ - statesBefore >= kRoundToShare;
      std::int64_t exceeded = INT64_MAX, gaveUp = INT64_MAX;
      for (const Search* w : all) {
        exceeded = std::min(exceeded, w->exceeded_);
        gaveUp = std::min(gaveUp, w->gaveUp_);
      }
      if (shared.aborted) break;
      // Done when a run was found, or nothing was cut (no run reaches an
      // exit). A plan given up costs the proof only where a better run could
      // have been under it: a path within the final bound.
      if (shared.best >= 0 || exceeded == INT64_MAX) {
        result.proven = gaveUp > shared.bound;
        break;
      }
      bound = std::max<std::int64_t>(exceeded, bound + bound / 4 + 1);
    }
    result.found = shared.best >= 0;
    // The keys of the best plan are worked out whatever the budget says.
    shared.aborted = false;
    deadline_ = std::chrono::steady_clock::time_point::max();
    if (result.found) {
      result.score = shared.best;
      result.timeUnits = shared.bestUnits;
      BuildKeys(result);
    }
    for (const Search* w : all) result.states += w->states_;
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    shared_ = nullptr;
    return result;
  }

 private:
  struct Node {
    BallState s;
    std::array<std::int32_t, kCells> touched;  // the first tick whose key comes after the cell's last change or read
    std::vector<Job> jobs;
    std::int64_t penalty = 0;    // what the commands used up so far were worth
    std::int64_t pathBound = 0;  // the highest lower bound met on the way here
    // The grid's part of the state's key, worked out again only after the
    // grid changed: most ticks change no cell.
    StateKey gridKey{};
    bool gridKeyKnown = false;
    // The time unit whose first tick went into the table of states on the
    // path: one visit a time unit is enough to catch every state that comes
    // back, since a ball that goes on for ever counts time units.
    std::int16_t keyedUnits = -1;
  };

  // A state on the search's path, with the tick and the time units of its
  // visit.
  struct Visit {
    std::int32_t tick;
    std::int16_t units;
  };

  // A branch of the search handed to another thread: one choice at a
  // command read, with the path that leads there (its ticks and the table
  // of states on it as they stood at the read). The root task is the start.
  struct Task {
    Node base;  // the state before the tick of the read, with the plan so far
    bool root = true;
    int cell = 0;
    char held = 0, put = 0;
    std::int32_t tick = 0;
    int decided = 0;
    std::vector<TickInfo> ticks;
    std::vector<std::pair<StateKey, Visit>> onPath;
    std::vector<std::uint16_t> address;
  };

  // What the threads of one search share: the tasks waiting, the bound, the
  // budget and the best run so far.
  struct Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::unique_ptr<Task>> tasks;
    int workers = 1, waiting = 0;
    bool done = false;
    // Some thread waits and no task is there: the next branch a busy
    // thread can spare goes to it.
    std::atomic<bool> hungry{false};
    std::atomic<bool> aborted{false};
    std::atomic<std::int64_t> bound{0};
    // Under the mutex.
    std::int32_t best = -1;
    std::int32_t bestSlack = -1;
    std::int16_t bestUnits = 0;
    std::vector<Job> bestJobs;
    std::vector<TickInfo> bestTicks;
    std::vector<std::uint16_t> bestAddress;

    void Push(std::unique_ptr<Task> task) {
      std::lock_guard<std::mutex> lock(mutex);
      tasks.push_back(std::move(task));
      hungry = false;
      wake.notify_one();
    }
  };

  // A command read the search branches at, while its choices are gone
  // through: what a thread needs to hand one of the choices left to another.
  struct Frame {
    const BallState* before;
    const Node* node;
    size_t depth;  // of its choice in the address
    int cell;
    char held;
    std::int32_t tick;
    int decided;  // for the branches
    std::vector<char> choices;
    size_t next = 0;
  };

  // The states of a round on one thread above which the next rounds are
  // shared among the threads (a few milliseconds).
  static constexpr std::int64_t kRoundToShare = 5'000;

  // One deepening round: the root task, then every task any thread hands
  // out, until all threads wait with none left.
  void RunIteration(std::unique_ptr<Task> root, const std::vector<Search*>& all) {
    Shared& shared = *shared_;
    shared.tasks.push_back(std::move(root));
    shared.done = false;
    shared.waiting = 0;
    shared.hungry = false;
    shared.workers = static_cast<int>(all.size());
    std::vector<std::function<void()>> bodies;
    for (size_t i = 1; i < all.size(); ++i) bodies.push_back([w = all[i]] { w->Work(); });
    std::vector<pthread_t> threads;
    for (auto& body : bodies) {
      pthread_t thread;
      if (StartWithBigStack(body, thread)) {
        threads.push_back(thread);
      } else {
        std::lock_guard<std::mutex> lock(shared.mutex);
        --shared.workers;
        shared.wake.notify_all();
      }
    }
    Work();
    for (pthread_t thread : threads) pthread_join(thread, nullptr);
  }

  // A thread's part of a round: take a task, search it, until none is left.
  void Work() {
    Shared& shared = *shared_;
    for (;;) {
      std::unique_ptr<Task> task;
      {
        std::unique_lock<std::mutex> lock(shared.mutex);
        ++shared.waiting;
        while (shared.tasks.empty()) {
          if (shared.done) return;
          if (shared.waiting == shared.workers) {
            shared.done = true;
            shared.wake.notify_all();
            return;
          }
          shared.hungry = true;
          shared.wake.wait(lock);
        }
        --shared.waiting;
        task = std::move(shared.tasks.front());
        shared.tasks.pop_front();
        shared.hungry = shared.waiting > 0 && shared.tasks.empty();
      }
      ticks_ = std::move(task->ticks);
      onPath_.clear();
      for (const auto& [key, visit] : task->onPath) onPath_.emplace(key, visit);
      pathKeys_.clear();
      address_ = std::move(task->address);
      if (task->root) {
        Explore(task->base, 0);
      } else {
        Branch(task->base.s, task->base, task->cell, task->held, task->tick, task->decided, task->put);
      }
    }
  }

  // Hands the choice nearest the root that this thread has not begun to a
  // waiting thread: the biggest piece of work it can spare.
  void Donate() {
    for (Frame* f : frames_) {
      if (f->next >= f->choices.size()) continue;
      auto task = std::make_unique<Task>();
      task->base = Node{*f->before, f->node->touched, f->node->jobs, f->node->penalty, f->node->pathBound};
      task->root = false;
      task->cell = f->cell;
      task->held = f->held;
      task->address.assign(address_.begin(), address_.begin() + static_cast<std::ptrdiff_t>(f->depth));
      task->address.push_back(static_cast<std::uint16_t>(f->next));
      task->put = f->choices[f->next++];
      task->tick = f->tick;
      task->decided = f->decided;
      task->ticks.assign(ticks_.begin(), ticks_.begin() + f->tick);
      // The table of states on the path as it stood at that read: the
      // entries made since undone.
      std::unordered_map<StateKey, Visit, StateKeyHash> table = onPath_;
      for (auto it = pathKeys_.rbegin(); it != pathKeys_.rend() && it->tick >= f->tick; ++it) {
        if (it->was.tick < 0)
          table.erase(it->key);
        else
          table[it->key] = it->was;
      }
      task->onPath.assign(table.begin(), table.end());
      shared_->Push(std::move(task));
      return;
    }
  }

  // The time units to an exit are at least the ball's horizontal steps to
  // a cell from which it can land on one (over an exit open at the top, or
  // under one open at the bottom), over cells it can ever be in: every cell
  // but walls and metal, which never change. Falls take no steps, and each
  // time unit takes at most one step. Unreachable: no exit can be reached
  // any more, whatever the player does.
  static constexpr std::int32_t kUnreachable = INT32_MAX;
  void MeasureExitSteps() {
    exitSteps_.fill(kUnreachable);
    auto open = [&](int x, int y) {
      if (x < kInteriorLeft || x > kInteriorRight || y < kInteriorTop || y > kInteriorBottom) return false;
      const char c = level_.At(x, y);
      return c != tile::kBrickWall && c != tile::kSteelWall && c != tile::kMetal;
    };
    std::deque<int> queue;
    for (int y = kInteriorTop; y <= kInteriorBottom; ++y)
      for (int x = kInteriorLeft; x <= kInteriorRight; ++x)
        if (open(x, y) && (level_.At(x, y + 1) == tile::kExitTop || level_.At(x, y - 1) == tile::kExitBottom)) {
          exitSteps_[CellIndex(x, y)] = 0;
          queue.push_back(CellIndex(x, y));
        }
    // Breadth first with steps of 0 (up and down) and 1 (sideways).
    while (!queue.empty()) {
      const int c = queue.front();
      queue.pop_front();
      const int x = c % kGridWidth + 1, y = c / kGridWidth + 1;
      const std::int32_t d = exitSteps_[c];
      for (const auto [dx, dy, cost] : {std::array{0, -1, 0}, {0, 1, 0}, {-1, 0, 1}, {1, 0, 1}}) {
        if (!open(x + dx, y + dy)) continue;
        const int n = CellIndex(x + dx, y + dy);
        if (exitSteps_[n] <= d + cost) continue;
        exitSteps_[n] = d + cost;
        cost ? queue.push_back(n) : queue.push_front(n);
      }
    }
  }

  // kUnreachable for a dead state.
  std::int64_t LowerBound(const BallState& s) const {
    const std::int32_t steps = exitSteps_[CellIndex(s.x, s.y)];
    if (steps == kUnreachable) return kUnreachable;
    return (static_cast<std::int64_t>(s.run.timeUnits) + steps) * level_.timeCost;
  }

  StateKey KeyOf(Node& node) {
    const BallState& s = node.s;
    const size_t jobs = node.jobs.size();
    if (!node.gridKeyKnown) {
      node.gridKey = {};
      HashBytes(s.grid.data(), s.grid.size(), node.gridKey.a, node.gridKey.b);
      node.gridKeyKnown = true;
    }
    StateKey key = node.gridKey;
    HashBytes(s.fallingBlocks.data(), s.fallingBlocks.size(), key.a, key.b);
    const std::int16_t fields[] = {s.stock[1],
                                   s.stock[2],
                                   s.stock[3],
                                   s.x,
                                   s.y,
                                   s.h,
                                   s.g,
                                   s.run.runState,
                                   static_cast<std::int16_t>(s.run.pickedCommand),
                                   s.fallLimit,
                                   static_cast<std::int16_t>(s.blockClock % 4),
                                   s.mx,
                                   s.my,
                                   static_cast<std::int16_t>(s.stage),
                                   static_cast<std::int16_t>(s.pass),
                                   s.fallen,
                                   s.frame,
                                   s.heldH,
                                   s.px,
                                   s.py,
                                   static_cast<std::int16_t>(s.ending),
                                   static_cast<std::int16_t>(s.fallingBlocks.size()),
                                   static_cast<std::int16_t>(jobs)};
    HashBytes(fields, sizeof fields, key.a, key.b);
    return key;
  }

 public:
  static SolverFootprint Footprint() {
    // A node of the table of states on the path: the key and the visit,
    // the next pointer and the cached hash, and its bucket.
    const std::size_t tableEntry = sizeof(std::pair<const StateKey, Visit>) + 2 * sizeof(void*) + sizeof(std::size_t);
    // A read branched at holds the child's node, the state before the tick,
    // the recorder, its frame (with up to four choices) and its place in the
    // path's address.
    const std::size_t frame = sizeof(Frame) + 4 + sizeof(std::uint16_t);
    return {sizeof(TickInfo) + sizeof(PathKey) + tableEntry,
            sizeof(Node) + sizeof(BallState) + sizeof(Recorder) + frame};
  }

 private:
  // A state that comes back on the search's path with the same plan, the
  // block clock in the same phase and only more ticks and time units gone
  // is no better than its first visit: whatever the player does from the
  // second, the same keys as many ticks earlier do from the first, for as
  // late as the first comes the marker can be anywhere with a key ready
  // (its keys so far all came by the last job's window's end). With that
  // the search space is finite, and a ball that runs for ever is decided.
  bool Dominated(const Node& node, std::int32_t earlierTick, std::int16_t earlierUnits) {
    // Among equal scores the one with the most slack is looked for: only a
    // visit that cost time units is surely worse then.
    if (options_.mostSlack && node.s.run.timeUnits <= earlierUnits) return false;
    std::int32_t lastWindow = -1;
    for (const Job& job : node.jobs) lastWindow = std::max(lastWindow, job.hi);
    const std::int32_t ready = KeysLater(lastWindow, marker_.Diameter() + 1);
    return ready >= 0 && ready <= earlierTick;
  }

  std::int32_t CommandValueOf(const BallState& s) const { return StateCommandValue(level_, s); }

  bool Aborted() const { return shared_->aborted.load(std::memory_order_relaxed); }

  bool OutOfBudget() {
    if (options_.maxStates > 0 && states_ >= options_.maxStates) shared_->aborted = true;
    if ((++checks_ & 1023) == 0) {
      if (std::chrono::steady_clock::now() > deadline_) shared_->aborted = true;
      // The whole process's peak resident size: every thread's searches
      // and whatever else the program holds count against the one bound.
      rusage usage{};
      if (getrusage(RUSAGE_SELF, &usage) == 0 && static_cast<std::int64_t>(usage.ru_maxrss) * 1024 > memoryLimit_)
        shared_->aborted = true;
    }
    return Aborted();
  }

  // The tick of the key that comes n keys after a key at tick `after`
  // (after < 0: no key yet), under the key gap (or gapMs); -1 past the
  // known ticks.
  std::int32_t KeysLater(std::int32_t after, int n, int gapMs = -1) const {
    if (gapMs < 0) gapMs = options_.keyGapMs;
    std::int32_t t = after;
    for (int i = 0; i < n; ++i) {
      if (t < 0) {
        t = 0;
        continue;
      }
      const std::int32_t want = ticks_[t].timeMs + gapMs;
      auto it = std::lower_bound(ticks_.begin() + t + 1, ticks_.end(), want,
                                 [](const TickInfo& info, std::int32_t ms) { return info.timeMs < ms; });
      if (it == ticks_.end()) return -1;
      t = static_cast<std::int32_t>(it - ticks_.begin());
    }
    return t;
  }

  // The tick of the last step of a click's walk from (fx, fy) to (tx, ty)
  // when the click comes at tick `click`: the first step then, each next
  // one kWalkTicks frames later (ticks without a frame take no time, as in
  // the game). -1 when the walk stops on the way (metal) or runs past the
  // known ticks.
  std::int32_t WalkEnd(int fx, int fy, int tx, int ty, std::int32_t click) {
    const int steps = marker_.ClickWalk(fx, fy, tx, ty);
    if (steps <= 0 || click >= static_cast<std::int32_t>(ticks_.size())) return -1;
    return KeysLater(click, steps - 1, kWalkTicks * kFrameMs);
  }

  // The earliest tick at which the key of the job can come after the last
  // key at lastTick, the marker at (fx, fy), d keys of walk away; -1 when it
  // cannot come in the job's window. *click is the tick of the click that
  // walks the marker there, or -1 when the arrow keys walk it.
  std::int32_t EarliestKey(const Job& job, int fx, int fy, int d, std::int32_t lastTick, std::int32_t* click) {
    auto accepted = [&](std::int32_t t) {
      if (t < 0) return std::int32_t{-1};
      t = std::max(t, job.lo);
      while (t <= job.hi && !Accepts(ticks_[t], job)) ++t;
      return t <= job.hi ? t : -1;
    };
    *click = -1;
    std::int32_t best = accepted(KeysLater(lastTick, d + 1));
    if (options_.mouse && d > 0) {
      // With the mouse, the walk's steps are no keys: the click may follow
      // the last key at once and the key after the walk's last step, at the
      // very next tick. The keyboard's own keys keep the key gap.
      const std::int32_t at = lastTick + 1;
      const std::int32_t end = WalkEnd(fx, fy, job.x, job.y, at);
      const std::int32_t afterKey = KeysLater(lastTick, 1);
      if (end >= 0 && afterKey >= 0 && end + 1 < static_cast<std::int32_t>(ticks_.size())) {
        const std::int32_t t = accepted(std::max(end + 1, afterKey));
        if (t >= 0 && (best < 0 || t < best)) {
          best = t;
          *click = at;
        }
      }
    }
    return best;
  }

  // Whether the jobs can all be done: an order in which the marker walks to
  // each cell and presses its key within the job's window at a tick that
  // takes it, under the key gap and the stock. For a fixed order the
  // earliest tick for each key is best, so the search is over orders.
  // clicks, when asked, gets the tick of each job's click (-1: arrow keys).
  // pathBound is the plan's node's (for a plan given up).
  bool Schedule(const std::vector<Job>& jobs, std::int64_t pathBound, std::vector<std::int32_t>* at = nullptr,
                std::vector<std::int32_t>* clicks = nullptr) {
    const int n = static_cast<int>(jobs.size());
    if (n == 0) return true;
    // Beyond this many keys the orders are too many to try: such a plan is
    // given up, and with it the proof of anything it could have beaten.
    if (n > 20) {
      gaveUp_ = std::min(gaveUp_, pathBound);
      return false;
    }
    std::vector<std::int32_t> when(n, -1), clickWhen(n, -1);
    std::unordered_set<std::uint64_t> seen;  // (done set, last job, tick) tried and failed
    std::function<bool(std::uint32_t, int, std::int32_t, std::array<int, 4>)> place =
        [&](std::uint32_t done, int last, std::int32_t lastTick, std::array<int, 4> stock) -> bool {
      if (done == (1u << n) - 1) return true;
      if (OutOfBudget()) return false;
      const std::uint64_t key = (static_cast<std::uint64_t>(done) << 32) ^
                                (static_cast<std::uint64_t>(last + 1) << 26) ^ static_cast<std::uint32_t>(lastTick + 1);
      if (!seen.insert(key).second) return false;
      const int fx = last < 0 ? start_.mx : jobs[last].x;
      const int fy = last < 0 ? start_.my : jobs[last].y;
      const auto& dist = marker_.From(fx, fy);
      // A job whose window closes before the marker could even press a key
      // dooms this branch.
      const std::int32_t nextKey = KeysLater(lastTick, 1);
      for (int j = 0; j < n; ++j)
        if (!(done >> j & 1) && (nextKey < 0 || jobs[j].hi < nextKey)) return false;
      for (int j = 0; j < n; ++j) {
        if (done >> j & 1) continue;
        const Job& job = jobs[j];
        const int d = dist[CellIndex(job.x, job.y)];
        if (d < 0) continue;
        std::int32_t click = -1;
        const std::int32_t t = EarliestKey(job, fx, fy, d, lastTick, &click);
        if (t < 0) continue;
        std::array<int, 4> left = stock;
        if (IsCommand(job.put)) {
          if (left[job.put + 1] <= 0) continue;
          --left[job.put + 1];
        }
        if (IsCommand(job.held)) ++left[job.held + 1];
        when[j] = t;
        clickWhen[j] = click;
        if (place(done | 1u << j, j, t, left)) return true;
      }
      return false;
    };
    std::array<int, 4> stock{0, start_.stock[1], start_.stock[2], start_.stock[3]};
    const bool ok = place(0, -1, -1, stock);
    if (ok && at) *at = when;
    if (ok && clicks) *clicks = clickWhen;
    return ok;
  }

  // The choices at a command read: what the cell may hold then.
  std::vector<char> Choices(char held) const {
    std::vector<char> choices{held};
    if (IsCommand(held) && options_.without[held + 1]) return choices;  // a board command that must stay
    for (char c : {tile::kEmpty, tile::kAntigravity, tile::kBarricade, tile::kBridgeCommand}) {
      if (c == held) continue;
      if (IsCommand(c) && options_.without[c + 1]) continue;
      if (c == tile::kEmpty && !IsCommand(held)) continue;
      choices.push_back(c);
    }
    return choices;
  }

  // Whether the command `put` in the read cell (over `held`) at this tick
  // would be used up for nothing: played on without keys until the ball
  // has used it, the run stands where it stands with the cell left empty,
  // save the command gone, and met the same command reads on the way (a
  // picked bridge with nothing to bridge, a command a falling block
  // crushes). The empty cell (no key, or a taking back, which needs no
  // stock and no bounce rule) then does all the command does, and keeps it.
  static bool UsedUpForNothing(const BallState& before, int cell, char held, char put) {
    BallState empty = before;
    if (IsCommand(held)) ++empty.stock[held + 1];
    empty.grid[cell] = tile::kEmpty;
    BallState with = empty;
    with.grid[cell] = put;
    --with.stock[put + 1];
    Recorder emptyReads, withReads;
    for (;;) {
      TickPoint point;
      emptyReads.Clear();
      withReads.Clear();
      const bool more = AdvanceToTick(empty, &emptyReads, point);
      if (AdvanceToTick(with, &withReads, point) != more || withReads.reads != emptyReads.reads) return false;
      if (with.run.pickedCommand == tile::kEmpty && with.grid[cell] != put) {
        ++with.stock[put + 1];
        return with == empty;
      }
      // Not used by the end of the next time unit: it stays for a later read.
      if (!more || with.run.timeUnits > before.run.timeUnits + 1) return false;
      TickControls(empty, nullptr);
      TickControls(with, nullptr);
    }
  }

  // A command placed for a read may need one that stands on the board
  // unread to be taken back first, for the stock.
  void ExploreTakingBack(const Node& node, char kind, std::int32_t tick, int decided) {
    for (int cell = 0; cell < kCells && !Aborted(); ++cell) {
      if (node.s.grid[cell] != kind) continue;
      const int cx = cell % kGridWidth + 1, cy = cell / kGridWidth + 1;
      if (cx == node.jobs.back().x && cy == node.jobs.back().y) continue;
      auto owned = std::make_unique<Node>(node);
      owned->gridKeyKnown = false;
      Node& child = *owned;
      child.jobs.push_back({static_cast<std::int16_t>(cx), static_cast<std::int16_t>(cy), tile::kEmpty, kind,
                            node.touched[cell], tick - 1});
      if (!Schedule(child.jobs, child.pathBound)) continue;
      child.s.Set(cx, cy, tile::kEmpty);
      ++child.s.stock[kind + 1];
      address_.push_back(static_cast<std::uint16_t>(cell));
      Explore(child, decided);
      address_.pop_back();
    }
  }

  // One choice at a command read: the cell (held before) holds `put` when
  // the ball reads it at the tick; the state is the one before that tick.
  void Branch(const BallState& before, const Node& node, int cell, char held, std::int32_t tick, int decided,
              char put) {
    // On the heap: a search goes one call deep for every command read.
    auto owned = std::make_unique<Node>(Node{before, node.touched, node.jobs, node.penalty, node.pathBound});
    Node& child = *owned;
    if (put != held) {
      const int cx = cell % kGridWidth + 1, cy = cell / kGridWidth + 1;
      child.jobs.push_back(
          {static_cast<std::int16_t>(cx), static_cast<std::int16_t>(cy), put, held, node.touched[cell], tick - 1});
      if (IsCommand(held)) ++child.s.stock[held + 1];
      child.s.Set(cx, cy, put);
      if (IsCommand(put)) --child.s.stock[put + 1];
      if (!Schedule(child.jobs, child.pathBound)) {
        if (IsCommand(put)) ExploreTakingBack(child, put, tick, decided);
        return;
      }
    }
    Explore(child, decided);
  }

  void Explore(Node& node, int decided) {
    const size_t ticksAtEntry = ticks_.size();
    Recorder recorder;
    auto before = std::make_unique<BallState>();
    for (;;) {
      if (OutOfBudget() || node.s.run.timeUnits > options_.maxTimeUnits) break;
      const std::int64_t lb = LowerBound(node.s);
      if (lb == kUnreachable) break;  // no exit can be reached any more
      if (lb + node.penalty > shared_->bound.load(std::memory_order_relaxed)) {
        exceeded_ = std::min(exceeded_, lb + node.penalty);
        break;
      }
      node.pathBound = std::max(node.pathBound, lb + node.penalty);
      if ((states_ & 63) == 0 && shared_->hungry.load(std::memory_order_relaxed)) Donate();
      // On the heap: a search goes one call deep for every command read.
      *before = node.s;
      recorder.Clear();
      TickPoint point;
      const bool more = AdvanceToTick(node.s, &recorder, point);
      const std::int32_t tick = static_cast<std::int32_t>(ticks_.size());
      if (static_cast<int>(recorder.reads.size()) > decided) {
        // Branch on what the read cell holds; the earlier reads of this call
        // are decided already. A cell this call has changed or read already
        // can hold nothing else.
        const int cell = recorder.reads[decided];
        const char held = before->grid[cell];
        std::vector<char> choices = recorder.TouchedBefore(decided, cell) ? std::vector<char>{held} : Choices(held);
        if (choices.size() > 1)
          std::erase_if(choices, [&](char put) {
            return put != held && IsCommand(put) && UsedUpForNothing(*before, cell, held, put);
          });
        Frame frame{before.get(), &node, address_.size(), cell, held, tick, decided + 1, std::move(choices)};
        frames_.push_back(&frame);
        while (frame.next < frame.choices.size() && !Aborted()) {
          address_.push_back(static_cast<std::uint16_t>(frame.next));
          Branch(*before, node, cell, held, tick, decided + 1, frame.choices[frame.next++]);
          address_.pop_back();
        }
        frames_.pop_back();
        break;
      }
      decided = 0;
      // A cell changed and put back as it was (a command the ball stands in,
      // given back and placed again) has not been touched.
      for (const auto& [cell, c] : recorder.changes)
        if (node.s.grid[cell] != before->grid[cell] || !(IsCommand(c) || c == tile::kEmpty)) node.touched[cell] = tick;
      for (int cell : recorder.reads) node.touched[cell] = tick;
      if (!recorder.changes.empty()) {
        node.penalty = startValue_ - CommandValueOf(node.s);
        node.gridKeyKnown = false;
      }
      if (!more) {
        Finish(node);
        break;
      }
      const std::int32_t timeMs = (tick ? ticks_.back().timeMs : 0) + (point.frame ? kFrameMs : 0);
      recorder.Clear();
      TickControls(node.s, &recorder);
      // Blocks moved by this tick's step come before its key.
      for (const auto& change : recorder.changes) node.touched[change.first] = tick;
      if (!recorder.changes.empty()) {
        node.penalty = startValue_ - CommandValueOf(node.s);
        node.gridKeyKnown = false;
      }
      ticks_.push_back(InfoOf(node.s, timeMs));
      ++states_;
      // A state that comes back no better than before ends this way.
      if (node.s.run.timeUnits != node.keyedUnits) {
        node.keyedUnits = node.s.run.timeUnits;
        const StateKey key = KeyOf(node);
        const Visit visit{tick, node.s.run.timeUnits};
        auto [entry, fresh] = onPath_.try_emplace(key, visit);
        if (!fresh && Dominated(node, entry->second.tick, entry->second.units)) {
          ticks_.pop_back();
          break;
        }
        pathKeys_.push_back({key, fresh ? Visit{-1, 0} : entry->second, tick});
        entry->second = visit;
      }
    }
    // Off the path again: each entry back to what it was before this call.
    while (!pathKeys_.empty() && pathKeys_.back().tick >= static_cast<std::int32_t>(ticksAtEntry)) {
      const PathKey& last = pathKeys_.back();
      if (last.was.tick < 0)
        onPath_.erase(last.key);
      else
        onPath_[last.key] = last.was;
      pathKeys_.pop_back();
    }
    ticks_.resize(ticksAtEntry);
  }

  void Finish(const Node& node) {
    if ((node.s.run.runState & kRunOver) || node.s.run.timeUnits > options_.maxTimeUnits) return;
    BallState end = node.s;
    const std::int32_t score = RunScore(level_, end);
    Shared& shared = *shared_;
    std::lock_guard<std::mutex> lock(shared.mutex);
    if (score < 0 || (shared.best >= 0 && score > shared.best)) return;
    if (score == shared.best && !options_.mostSlack) return;
    const std::int32_t slack = options_.mostSlack ? TightestSlack(node.jobs) : 0;
    if (score == shared.best && slack < shared.bestSlack) return;
    // Among runs as good, the one a single thread finds first: the search
    // reaches every one of them, so it keeps the same on every thread count.
    if (score == shared.best && slack == shared.bestSlack && address_ >= shared.bestAddress) return;
    shared.best = score;
    shared.bestAddress = address_;
    shared.bestSlack = slack;
    shared.bestUnits = node.s.run.timeUnits;
    shared.bestJobs = node.jobs;
    shared.bestTicks = ticks_;
    shared.bound = Bound();
  }

  // The bound a search goes on with: below the best so far, or up to it
  // while looking among equal runs for the one with the most slack.
  std::int64_t Bound() const { return options_.mostSlack ? shared_->best : shared_->best - 1; }

  // The fewest ticks any key of the plan could come later and still give
  // the same run, when every key comes as early as the marker allows.
  std::int32_t TightestSlack(const std::vector<Job>& jobs) {
    std::vector<std::int32_t> at;
    if (jobs.empty() || !Schedule(jobs, INT64_MIN, &at)) return INT32_MAX;
    std::int32_t tightest = INT32_MAX;
    for (size_t j = 0; j < jobs.size(); ++j) tightest = std::min(tightest, jobs[j].hi - at[j]);
    return tightest;
  }

  // The keys of the best plan: the marker's walks and the command keys at
  // the ticks the schedule gives them.
  void BuildKeys(Solution& result) {
    const std::vector<Job>& jobs = shared_->bestJobs;
    ticks_ = shared_->bestTicks;
    std::vector<std::int32_t> at, clicks;
    if (!Schedule(jobs, INT64_MIN, &at, &clicks)) return;
    std::vector<int> order(jobs.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return at[a] < at[b]; });
    int mx = start_.mx, my = start_.my;
    std::int32_t last = -1;
    for (int j : order) {
      const Job& job = jobs[j];
      if (clicks[j] >= 0) {
        // The click's walk, as the game records it: its arrow keys.
        std::int32_t step = clicks[j];
        for (Action move : marker_.ClickWalkMoves(mx, my, job.x, job.y)) {
          result.keys.push_back({step, move});
          step = KeysLater(step, 1, kWalkTicks * kFrameMs);
        }
        result.clicks.push_back({clicks[j], static_cast<std::int16_t>(job.x), static_cast<std::int16_t>(job.y)});
      } else {
        for (Action move : marker_.Walk(mx, my, job.x, job.y)) {
          last = KeysLater(last, 1);
          result.keys.push_back({last, move});
        }
      }
      mx = job.x;
      my = job.y;
      last = at[j];
      result.keys.push_back({last, PutAction(job.put)});
      result.slack.push_back(job.hi - at[j]);
    }
  }

  const Level& level_;
  SolveOptions options_;
  const MarkerMap& marker_;
  BallState start_;
  int phase_;
  std::chrono::steady_clock::time_point deadline_;
  std::int64_t memoryLimit_;
  std::int32_t startValue_;
  std::array<std::int32_t, kCells> exitSteps_;
  // The states on the search's path (a time unit's first tick each);
  // pathKeys_ lists them in order with what the entry held before (tick -1:
  // nothing), so that going back restores it.
  std::unordered_map<StateKey, Visit, StateKeyHash> onPath_;
  struct PathKey {
    StateKey key;
    Visit was;
    std::int32_t tick;
  };
  std::vector<PathKey> pathKeys_;
  std::vector<TickInfo> ticks_;
  std::vector<Frame*> frames_;  // the command reads on the path being branched at, from the root
  // The path's place in the order one thread searches in: the choice taken
  // at each read (and the cell of each command taken back for the stock).
  std::vector<std::uint16_t> address_;
  Shared* shared_ = nullptr;
  std::int64_t exceeded_ = 0;  // the least lower bound cut in this round
  // The least path bound of a plan given up (too many keys to schedule):
  // the result is no proof when a better run could be under it.
  std::int64_t gaveUp_ = INT64_MAX;
  std::int64_t states_ = 0, checks_ = 0;
};

}  // namespace

SolverFootprint Footprint() { return Search::Footprint(); }

std::int32_t StateCommandValue(const Level& level, const BallState& s) {
  std::int32_t value = 0;
  for (int k = 1; k <= 3; ++k) value += s.stock[k] * level.commandCost[k];
  for (int y = kInteriorTop; y <= kGridHeight; ++y)
    for (int x = kInteriorLeft; x <= kInteriorRight; ++x)
      if (const char c = s.At(x, y); IsCommand(c)) value += level.commandCost[c + 1];
  return value;
}

std::int32_t RunScore(const Level& level, const BallState& end) {
  if (!end.Ended() || (end.run.runState & kRunOver)) return -1;
  Level after = level;
  StoreInLevel(end, after);
  return end.run.timeUnits * level.timeCost + (CommandValue(level) - CommandValue(after));
}

BallState PlayKeys(const Level& level, int blockClock, const std::vector<TimedKey>& keys, std::int64_t maxTicks) {
  BallState s = StartState(level, static_cast<std::int16_t>(blockClock));
  TickPoint point;
  size_t next = 0;
  for (std::int64_t tick = 0; tick < maxTicks && AdvanceToTick(s, nullptr, point); ++tick) {
    TickControls(s, nullptr);
    while (next < keys.size() && keys[next].tick < tick) ++next;  // a key for a tick gone by is lost
    if (next < keys.size() && keys[next].tick == tick) ApplyAction(s, nullptr, keys[next++].action);
  }
  return s;
}

namespace {

// The search from `from` on `threads` threads, itself run on a thread with
// the stack it needs.
Solution Solve(const Level& level, const BallState& from, const SolveOptions& options, int threads) {
  Solution result;
  std::function<void()> body = [&] {
    const MarkerMap marker(level, from.mx, from.my);
    result = Search(level, from, options, marker).Run(threads);
  };
  pthread_t thread;
  if (StartWithBigStack(body, thread))
    pthread_join(thread, nullptr);
  else
    body();
  return result;
}

// The threads a phase's search runs on: a budget of states must give the
// same answer every time, so it takes one.
int ThreadsWithin(const SolveOptions& options) { return options.maxStates > 0 ? 1 : std::max(1, options.threads); }

}  // namespace

Solution SolveFrom(const Level& level, const BallState& from, const SolveOptions& options) {
  return Solve(level, from, options, 1);
}

Solution SolvePhase(const Level& level, int phase, const SolveOptions& options) {
  return Solve(level, StartState(level, static_cast<std::int16_t>(phase)), options, ThreadsWithin(options));
}

std::array<Solution, 4> SolveAllPhases(const Level& level, const SolveOptions& options) {
  std::array<Solution, 4> solutions;
  // One budget for the four phases together, however many run at once.
  SolveOptions each = options;
  if (each.deadline == std::chrono::steady_clock::time_point{} && each.seconds > 0)
    each.deadline = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                           std::chrono::duration<double>(each.seconds));
  // The threads go into each phase's search, the phases one after another;
  // a search that keeps to one thread leaves the others to the next phases,
  // each worker taking the next phase not yet taken.
  const int sideBySide = std::clamp(std::max(1, options.threads) / ThreadsWithin(options), 1, 4);
  std::atomic<int> next{0};
  auto work = [&] {
    for (int p; (p = next++) < 4;) solutions[p] = SolvePhase(level, p, each);
  };
  std::vector<std::thread> threads;
  for (int t = 1; t < sideBySide; ++t) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
  return solutions;
}

namespace {

// The key code the keyboard poll gives for an action.
std::string KeyCode(Action action) {
  if (action >= Action::kHome && action <= Action::kPgDn)
    return key::Extended(kDirectionKeys[static_cast<int>(action) - static_cast<int>(Action::kHome)].scanCode);
  if (action == Action::kRemove) return " ";
  return ActionName(action);
}

}  // namespace

Replay ReplayOfSolution(const Level& level, const std::string& fileName, const Solution& solution) {
  Replay replay;
  replay.fileName = fileName;
  replay.fingerprint = LevelFingerprint(level);
  replay.blockClock = static_cast<std::int16_t>(solution.phase);
  replay.randomState = 1;
  replay.level = level;
  for (const TimedKey& k : solution.keys) replay.keys.push_back({k.tick, KeyCode(k.action), {}});
  replay.message = kDoneMessage;
  replay.timeUnits = solution.timeUnits;
  replay.score = solution.score;
  return replay;
}

std::string ActionName(Action action) {
  switch (action) {
    case Action::kHome: return "Home";
    case Action::kUp: return "Up";
    case Action::kPgUp: return "PgUp";
    case Action::kLeft: return "Left";
    case Action::kRight: return "Right";
    case Action::kEnd: return "End";
    case Action::kDown: return "Down";
    case Action::kPgDn: return "PgDn";
    case Action::kAntigravity: return "1";
    case Action::kBarricade: return "2";
    case Action::kBridge: return "3";
    case Action::kRemove: return "Space";
    case Action::kEsc: return "Esc";
    case Action::kNone: break;
  }
  return "";
}

}  // namespace morv
