// The game's sound effects: which there are, their names in a sound log, and
// their samples, made by the program itself the first time each is needed
// (no sample files). Every effect is short, begins and ends at silence, and
// stays quiet: peaks at most -6 dBFS, the ball's roll, the most frequent,
// about -24 dBFS. A backend that can sound plays the samples; the game only
// says which effect starts and when.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace morv {

enum class Sound : std::uint8_t {
  kRoll,       // the ball's step into the next cell
  kBounce,     // off a wall, a block, a barricade
  kLand,       // the ball comes to rest after a fall
  kCrash,      // a fall that kills
  kDig,        // soil dug away
  kBridge,     // a bridge built
  kBlockFall,  // a block step moves a block
  kBlockLand,  // a falling block comes to rest
  kValve,      // a valve turns the ball back
  kPlace,      // a command placed
  kTakeBack,   // a command taken back
  kRefused,    // the marker refused: metal, the border
  kExit,       // the exit reached: a short rising figure
  kDeath,      // death: a short falling one
  kClick,      // a menu's focus moved or a choice made
};
inline constexpr int kSoundCount = 15;

// The sample rate of every effect: mono, 16 bits.
inline constexpr int kSoundRate = 22050;

// The effect's name in a sound log ("roll", "block-fall", ...).
std::string_view SoundName(Sound sound);

// The effect's samples, made on every call (a backend keeps them).
std::vector<std::int16_t> SynthesiseSound(Sound sound);

}  // namespace morv
