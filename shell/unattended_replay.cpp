#include "shell/unattended_replay.h"

#include "base/files.h"
#include "shell/startup.h"
#include "solver/hint_search.h"

namespace morv {

namespace {

class NobodyPlatform : public Platform {
 public:
  std::string PollKey() override { return "\r"; }
  Modifiers GetModifiers() override { return {}; }
  int LastScanCode() override { return 28 + 128; }  // Enter, released
  void Wait(std::uint32_t) override {}
  double TimeOfDay() override { return 0; }
  void ConsoleLine(const std::string& line) override { PrintLine(stderr, line); }
};

}  // namespace

ReplayOutcome PlayUnattended(const Replay& replay) {
  Display display;
  NobodyPlatform platform;
  Screen screen(display, platform);
  Game game(screen);
  SetUpProgram(game, false, 1);
  // A replay's hints are searched again, as the run showed them.
  SolverHints hints;
  game.hints = &hints;
  return PlayReplay(game, replay, nullptr);
}

}  // namespace morv
