// The solver on small levels made from the fuzzer's bytes: it must not
// crash or hang, must keep to its budget, and every score it reports must
// be what its keys give when the rules play them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "solver/solver.h"
#include "tests/random_level.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morv;
  std::size_t at = 0;
  auto next = [&](int n) { return at < size ? data[at++] % n : 0; };
  const Level level = test::RandomSmallLevel(next, 2 + next(8), 2 + next(5));
  SolveOptions options;
  options.keyGapMs = next(2) ? 0 : 40;
  options.seconds = 0.05;
  options.memoryMb = 64;
  const Solution s = SolvePhase(level, next(4), options);
  if (s.found && RunScore(level, PlayKeys(level, s.phase, s.keys, 10'000'000)) != s.score) std::abort();
  return 0;
}
