// What the run benchmarks share: a game on a given platform with a level in
// which the ball only steps (a floor the width of the board, the exit under
// its last cell), and a platform wrapper that answers every question with
// Enter, so runs follow one another without a player.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "shell/startup.h"
#include "state/game.h"

namespace morv::bench {

class AnsweringPlatform : public Platform {
 public:
  explicit AnsweringPlatform(Platform& inner) : inner_(inner) {}

  // Every other poll answers Enter, so a loop that reads until no key
  // waits still ends; a run ignores Enter, a closing message takes it.
  std::string PollKey() override {
    inner_.PollKey();
    return ++polls_ % 2 ? "\r" : "";
  }
  Modifiers GetModifiers() override { return {}; }
  int LastScanCode() override { return 28 + 128; }  // Enter, released
  void Wait(std::uint32_t microseconds) override {
    inner_.Wait(microseconds);
    waitEnds.push_back(std::chrono::steady_clock::now());
  }
  double TimeOfDay() override { return inner_.TimeOfDay(); }
  void ConsoleLine(const std::string& line) override { inner_.ConsoleLine(line); }

  std::vector<std::chrono::steady_clock::time_point> waitEnds;

 private:
  Platform& inner_;
  long polls_ = 0;
};

// The ball on a floor from column 2 to 40 with the exit under column 41:
// 39 horizontal steps of 34 frames each, then the exit. With walls at both
// ends instead, it steps and bounces for as long as the run lasts.
inline void SetUpRun(Game& game, bool exit) {
  SetUpProgram(game, false, 1);
  Level& level = game.level;
  for (int x = kInteriorLeft; x <= kInteriorRight; ++x) level.Set(x, 28, tile::kBrickWall);
  if (exit) level.Set(kInteriorRight, 28, tile::kExitTop);
  level.ballStart = {kInteriorLeft, 27};
}

}  // namespace morv::bench
