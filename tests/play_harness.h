// A run of the ball in the test process: a game started up on the headless
// backend with a fixed seed, a level from a text level, and keys from a
// script. Once the script has run out, every other poll answers Enter (so the
// closing message is confirmed whenever the run ends) until a poll limit
// that stands for a hang. A hook sees every wait, that is every animation
// frame, with the screen as it is shown.
#pragma once

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "play/ball_engine.h"
#include "play/ball_rules.h"
#include "shell/startup.h"
#include "test_support.h"
#include "world/text_level.h"

namespace morv::test {

class AnsweringPlatform : public HeadlessPlatform {
 public:
  using HeadlessPlatform::HeadlessPlatform;

  std::string PollKey() override {
    if (onPoll) onPoll();
    if (!scriptDone_) try {
        return HeadlessPlatform::PollKey();
      } catch (const ProgramExit&) {
        scriptDone_ = true;
      }
    if (++answers_ > kMaxAnswers) throw ProgramExit{3};
    // Every other poll, so that a loop that reads keys until none waits
    // comes to its end.
    return answers_ % 2 ? "\r" : "";
  }
  int LastScanCode() override { return scriptDone_ ? 28 + 128 : HeadlessPlatform::LastScanCode(); }
  void Wait(std::uint32_t microseconds) override {
    HeadlessPlatform::Wait(microseconds);
    ++waits;
    if (onWait) onWait(microseconds);
  }

  // Polls after the script before the run counts as hung: far more than the
  // longest run a test plays.
  static constexpr long kMaxAnswers = 20'000'000;
  std::function<void(std::uint32_t microseconds)> onWait;
  std::function<void()> onPoll;
  long waits = 0;

 private:
  bool scriptDone_ = false;
  long answers_ = 0;
};

// The 28 interior rows of a text level from a few rows drawn at the top
// left (shorter rows are padded with empty cells), after the header lines.
inline std::string TextLevel(const std::string& header, const std::vector<std::string>& rows) {
  std::string text = header + "\ngrid:\n";
  for (int y = 0; y < 28; ++y) {
    std::string row = y < static_cast<int>(rows.size()) ? rows[y] : "";
    row.resize(40, ' ');
    text += row + "\n";
  }
  return text;
}

struct PlayHarness {
  explicit PlayHarness(const std::string& levelText, const std::string& keys = "")
      : platform(display, MustParse(keys)), screen(display, platform), game(screen) {
    SetUpProgram(game, false, 1);
    std::string error;
    EXPECT_TRUE(ParseTextLevel(levelText, game.level, error)) << error;
    screen.textLog = [&log = log](const std::string& line) { log << line; };
  }

  // The run's result; nothing when it did not end.
  std::optional<int> Play() {
    try {
      return PlayLevel(game);
    } catch (const ProgramExit& exit) {
      exitStatus = exit.status;
      return std::nullopt;
    }
  }
  int exitStatus = 0;  // of a run that did not end
  bool Logged(const std::string& text) const { return log.str().find("\t" + text + "\n") != std::string::npos; }
  // A cell and the ball's cell: the run's while it goes on, the level's
  // before and after it.
  char At(int x, int y) const { return game.liveRun ? game.liveRun->At(x, y) : game.level.At(x, y); }
  Cell Ball() const { return game.liveRun ? Cell{game.liveRun->x, game.liveRun->y} : game.level.ballStart; }

  Display display;
  AnsweringPlatform platform;
  Screen screen;
  Game game;
  std::ostringstream log;
};

}  // namespace morv::test
