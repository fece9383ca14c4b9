#include "solver/hint_search.h"

namespace morv {

namespace {

bool IsCommandKey(Action a) {
  return a == Action::kAntigravity || a == Action::kBarricade || a == Action::kBridge || a == Action::kRemove;
}

}  // namespace

HintAnswer HintOfSolution(const Level&, const BallState& from, const Solution& solution) {
  HintAnswer answer;
  // A way found before the budget ran out may not be the best one: the
  // hint then says the budget ran out rather than offer a guess.
  if (!solution.proven) return answer;
  if (!solution.found) {
    answer.kind = HintAnswer::Kind::kNoWay;
    return answer;
  }
  answer.kind = HintAnswer::Kind::kWay;
  // A way without a command: the ball gets there as it goes. The hint then
  // names no cell.
  std::size_t first = 0;
  while (first < solution.keys.size() && !IsCommandKey(solution.keys[first].action)) ++first;
  if (first == solution.keys.size()) {
    answer.command = Action::kNone;
    return answer;
  }
  // Play the way's keys on the rules: where the marker stands at the
  // command's tick is its cell, and the time units until the ball reads
  // that cell with the command in it are those left to place it.
  struct ReadWatch : RunView {
    int x = 0, y = 0;
    bool armed = false, read = false;
    std::int16_t units = 0;
    void CommandRead(const BallState& s, int cx, int cy) override {
      if (armed && !read && cx == x && cy == y) {
        read = true;
        units = s.run.timeUnits;
      }
    }
  } watch;
  const TimedKey& key = solution.keys[first];
  BallState s = from;
  TickPoint point;
  std::size_t next = 0;
  for (std::int64_t tick = 0; !watch.read && AdvanceToTick(s, &watch, point); ++tick) {
    TickControls(s, nullptr);
    while (next < solution.keys.size() && solution.keys[next].tick < tick) ++next;
    if (next < solution.keys.size() && solution.keys[next].tick == tick) {
      if (next == first) {
        answer.command = key.action;
        answer.x = watch.x = s.mx;
        answer.y = watch.y = s.my;
        watch.armed = true;
      }
      ApplyAction(s, nullptr, solution.keys[next++].action);
    }
  }
  answer.timeUnitsLeft = (watch.read ? watch.units : s.run.timeUnits) - from.run.timeUnits;
  return answer;
}

HintAnswer SolverHints::Find(const Level& level, const BallState& state) {
  // The person the par counts on: 40 ms of play between two keys, and the
  // marker's walk to a clicked cell. Only the states bound the search, so
  // the same state gives the same hint on every machine.
  SolveOptions options;
  options.mouse = true;
  options.seconds = 0;
  options.memoryMb = 0;
  options.maxStates = maxStates_;
  last_ = SolveFrom(level, state, options);
  return HintOfSolution(level, state, last_);
}

}  // namespace morv
