// The state of one run of the ball: its flag word, the command it has just
// taken and the count of time units. The engine makes one Run when a run
// starts and hands it by reference to the in-play controls.
#pragma once

#include <cstdint>

namespace morv {

// Bits of Run::runState.
enum RunFlag : std::int16_t {
  kVerticalPhase = 1,  // set at the start of every time unit, cleared before the horizontal step
  kRunOver = 2,        // death or Esc: the run ends after the current time unit
  kBouncing = 4,       // set while a bounce is animated
};

// The most time units a run counts; a longer run keeps this count, so the
// result stays a 16-bit number that the scoring can always handle.
inline constexpr std::int16_t kMaxTimeUnits = 32767;

// The marker's walk to a clicked cell: one step every kWalkTicks frames of
// play (44 ms at the 11 ms frame, about a held key's repeat), each step the
// direction key toward the goal, diagonal while both coordinates differ,
// then straight. It ends at the goal, before a step onto metal, and at any
// key. Ticks that come without a frame (while the ball waits for a block,
// after a bounce) take no time, so they do not count: a step never follows
// the last one sooner than 44 ms of play, as the solver's key gap assumes.
inline constexpr int kWalkTicks = 4;
struct MarkerWalk {
  bool active = false;
  int goalX = 0;
  int goalY = 0;
  int ticks = 0;      // frames since the last step
  bool frame = true;  // this tick came after a frame of play
  bool operator==(const MarkerWalk&) const = default;
};

struct Run {
  MarkerWalk walk;
  std::int16_t runState = 0;
  // ' ' for none, otherwise the command code (antigravity or bridge) the
  // ball took by rolling into its cell, acted on after the step.
  char pickedCommand = ' ';
  std::int16_t timeUnits = 0;
  bool operator==(const Run&) const = default;
};

}  // namespace morv
