// The solver's independent check: breadth first over every distinct full
// state of a run, tick by tick, with every key (or none) at every tick that
// the key gap allows. Only for small levels: it knows nothing of which keys
// can matter. A full state that comes back later with no fewer time units
// (its ticks and the block clock beyond its phase aside) can do nothing the
// first visit could not, so a ball that runs for ever ends the search too.
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "play/high_scores.h"
#include "solver/solver.h"

namespace morv {

namespace {

struct Node {
  BallState s;
  int sinceKeyMs;  // play time since the last key, up to the key gap
  bool operator==(const Node&) const = default;
};

struct NodeHash {
  const std::vector<int>* cells;  // the cells that can change: all but walls and metal
  std::size_t operator()(const Node& n) const {
    return HashState(n.s, cells) * 31 + static_cast<std::size_t>(n.sinceKeyMs);
  }
};

// The node as the future sees it: no ticks or time units counted, the
// block clock by its phase.
Node Normalized(const Node& n) {
  Node m = n;
  m.s.run.timeUnits = 0;
  m.s.tick = 0;
  m.s.blockClock = static_cast<std::int16_t>(m.s.blockClock % 4);
  return m;
}

}  // namespace

BruteResult BruteForce(const Level& level, int phase, int keyGapMs, int maxTimeUnits, std::int64_t maxStates) {
  BruteResult result;
  std::vector<Node> frontier{{StartState(level, static_cast<std::int16_t>(phase)), keyGapMs}};
  const std::int32_t startValue = CommandValue(level);
  std::vector<int> cells;
  for (int i = 0; i < kGridWidth * kGridHeight; ++i)
    if (const char c = frontier[0].s.grid[i]; c != tile::kMetal && c != tile::kBrickWall && c != tile::kSteelWall)
      cells.push_back(i);
  // The fewest time units each full state was seen with.
  std::unordered_map<Node, std::int16_t, NodeHash> seen(1024, NodeHash{&cells});
  while (!frontier.empty()) {
    std::unordered_set<Node, NodeHash> next(frontier.size() * 4, NodeHash{&cells});
    for (Node& node : frontier) {
      const auto [at, fresh] = seen.try_emplace(Normalized(node), node.s.run.timeUnits);
      if (!fresh) {
        if (at->second <= node.s.run.timeUnits) continue;
        at->second = node.s.run.timeUnits;
      }
      TickPoint point;
      if (!AdvanceToTick(node.s, nullptr, point)) {
        const std::int32_t score = node.s.run.timeUnits > maxTimeUnits ? -1 : RunScore(level, node.s);
        if (score >= 0 && (result.score < 0 || score < result.score)) result.score = score;
        continue;
      }
      if (node.s.run.timeUnits > maxTimeUnits) continue;
      if (result.score >= 0 &&
          node.s.run.timeUnits * level.timeCost + startValue - StateCommandValue(level, node.s) >= result.score)
        continue;
      TickControls(node.s, nullptr);
      node.sinceKeyMs = std::min(keyGapMs, node.sinceKeyMs + (point.frame ? 11 : 0));
      next.insert(node);
      if (node.sinceKeyMs < keyGapMs) continue;
      for (int a = 1; a < kActionCount; ++a) {
        if (static_cast<Action>(a) == Action::kEsc) continue;
        Node keyed{node.s, 0};
        ApplyAction(keyed.s, nullptr, static_cast<Action>(a));
        // A key that changed nothing leaves a state the keyless one beats.
        if (keyed.s == node.s) continue;
        next.insert(keyed);
      }
      result.states = result.states + 1;
      if (result.states > maxStates) {
        result.complete = false;
        return result;
      }
    }
    frontier.assign(next.begin(), next.end());
  }
  return result;
}

}  // namespace morv
