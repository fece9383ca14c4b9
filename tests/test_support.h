// Helpers shared by the tests: a headless game built from script text, and
// a run of the real executable.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "editor/editor_state.h"
#include "platform/headless/headless_platform.h"
#include "play/replay_run.h"
#include "state/game.h"

namespace morv::test {

inline Script MustParse(const std::string& text) {
  Script script;
  std::string error;
  EXPECT_TRUE(ParseScript(text, script, error)) << error;
  return script;
}

// A display, a headless platform playing the given keys, a screen and a game
// on them, all owned together.
struct Harness {
  explicit Harness(const std::string& keys = "")
      : platform(display, MustParse(keys)), screen(display, platform), game(screen) {}
  Display display;
  HeadlessPlatform platform;
  Screen screen;
  Game game;
  // The World Builder's state beside the game, as the shell holds it.
  EditorState editor;
};

// Runs the game executable with the given arguments, after the command in
// prefix when one is given (e.g. one that drops privileges); returns its
// exit status and puts what it printed on stdout into *output.
int RunGame(const std::string& args, std::string* output = nullptr, const std::string& prefix = "");
// The same, with what it printed on stderr in *errors instead.
int RunGameForErrors(const std::string& args, std::string* errors);
// The same for the level tool.
int RunLevelTool(const std::string& args, std::string* output = nullptr);

// A fresh empty folder in the temporary folder ($TMPDIR), named after the
// test. It is removed when the test ends, unless the test failed: then it
// stays for the report, and the test's output names it.
std::string MakeTempDir(const std::string& name);

std::string ReadText(const std::string& path);
// Saves `level` as DIR/NAME.MVT the way the game saves a world.
void InstallWorld(const std::string& dir, const Level& level, const std::string& name = "LEVEL1");
// The replay file at `path`; the test fails when it does not read.
Replay MustReadReplay(const std::string& path);
void WriteText(const std::string& path, const std::string& text);

// The permission bits of what stands at path (a link's own), ~0u when
// nothing does.
unsigned FileMode(const std::string& path);

// What to put before a command so that it runs as a user whom mode bits
// stop: "" when the tests do not run as root, the setpriv command that
// makes it "nobody" when they do, nothing when they do and setpriv is
// missing (the test is then skipped).
std::optional<std::string> UnprivilegedPrefix();

// Runs check as a user whom mode bits stop: directly when the tests do not
// run as root, else in a child process that has become "nobody". Returns
// check's result (0..99), or kNotUnprivileged when the child could not drop
// its privileges or did not end normally.
inline constexpr int kNotUnprivileged = 100;
int RunUnprivileged(const std::function<int()>& check);

// A PID that no process has any more: that of a child that has ended and
// been reaped (for the temporary files of a save that was killed).
int DeadPid();

}  // namespace morv::test
