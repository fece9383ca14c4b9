// Holds a benchmark to the one core it starts on, so that its times are of
// one core whatever the scheduler does; says so on standard error when the
// system refuses.
#pragma once

#include <sched.h>

#include <cstdio>

namespace morv::bench {

inline void HoldToOneCore(const char* program) {
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  if (sched_setaffinity(0, sizeof one, &one) != 0) std::fprintf(stderr, "%s: not held to one core\n", program);
}

}  // namespace morv::bench
