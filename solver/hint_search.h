// The hints of a run (H): the solver's best way on from the run's present
// state, under the par model (40 ms of play between two keys) and within a
// fixed budget of solver states, turned into the next command of that way.
#pragma once

#include <cstdint>

#include "play/hint.h"
#include "solver/solver.h"

namespace morv {

// The budget of one hint in solver states (ticks simulated): about two
// seconds on one core of the benchmarks' machine (docs/benchmarks.md, the
// hint's table).
inline constexpr std::int64_t kHintStates = 3'000'000;

class SolverHints : public HintSearch {
 public:
  explicit SolverHints(std::int64_t maxStates = kHintStates) : maxStates_(maxStates) {}
  HintAnswer Find(const Level& level, const BallState& state) override;

  // The search behind the last answer, for the benchmark and the tests.
  const Solution& LastSolution() const { return last_; }

 private:
  std::int64_t maxStates_;
  Solution last_;
};

// The answer for a solution found from the state: its first command key,
// where it goes and the time units left before the ball needs it.
HintAnswer HintOfSolution(const Level& level, const BallState& from, const Solution& solution);

}  // namespace morv
