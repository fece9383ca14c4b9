// The game's random number generator: uniform numbers in [0, 1) from a
// 32-bit seed. It is the game's own (not the C++ library's distributions) so
// that a fixed seed draws the same soil grains and bridge fringes on every
// machine and compiler.
#pragma once

#include <cstdint>

namespace morv {

class Random {
 public:
  explicit Random(std::uint32_t seed = 1) { Seed(seed); }

  void Seed(std::uint32_t seed) { state_ = seed; }

  // The whole state, to draw the same numbers again later (a replay).
  std::uint64_t State() const { return state_; }
  void SetState(std::uint64_t state) { state_ = state; }

  // Uniform in [0, 1): the top 24 bits of a 64-bit SplitMix step, so every
  // value is exactly representable in a float as well.
  double Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<double>(z >> 40) / 16777216.0;
  }

 private:
  std::uint64_t state_ = 0;
};

}  // namespace morv
