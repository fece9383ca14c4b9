// A platform for the screen kit's tests that need to see a widget at a given
// moment: it hands out one listed key code per poll (then ends the run with
// status 3 like the headless backend), gives the listed last scan codes in
// turn (then the final one again), hands out listed pointer events, calls a hook at every poll and scan-code
// read, and keeps the console lines. A screen on it gets the real glyph
// images from start-up.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "shell/startup.h"
#include "test_support.h"

namespace morv::test {

class StepPlatform : public Platform {
 public:
  std::string PollKey() override {
    ++polls;
    if (onPoll) onPoll();
    if (nextKey >= keys.size()) throw ProgramExit{3};
    return keys[nextKey++];
  }
  Modifiers GetModifiers() override { return {}; }
  int LastScanCode() override {
    if (onScanCode) onScanCode();
    if (scanCodes.empty()) return 128;
    int code = scanCodes[std::min(nextScanCode, scanCodes.size() - 1)];
    ++nextScanCode;
    return code;
  }
  void Wait(std::uint32_t) override { ++waits; }
  bool PollPointer(PointerEvent& event) override {
    if (pointer.empty()) return false;
    event = pointer.front();
    pointer.erase(pointer.begin());
    return true;
  }
  double TimeOfDay() override { return 0; }
  void ConsoleLine(const std::string& line) override { console.push_back(line); }

  std::vector<std::string> keys;
  size_t nextKey = 0;
  std::vector<PointerEvent> pointer;  // handed out in turn, the first poll takes all
  std::vector<int> scanCodes;
  size_t nextScanCode = 0;
  std::function<void()> onPoll, onScanCode;
  std::vector<std::string> console;
  int polls = 0;
  int waits = 0;
};

// A display, a StepPlatform and a screen with the glyph images captured.
struct StepHarness {
  StepHarness() : screen(display, platform) {
    Harness startup;
    SetUpProgram(startup.game, false, 1);
    screen.glyphImages = startup.screen.glyphImages;
  }
  Display display;
  StepPlatform platform;
  Screen screen;
};

}  // namespace morv::test
