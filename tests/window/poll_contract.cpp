// The window backend against Platform::PollKey's contract, for the window
// test: a poll ends also when nothing happens (the idle sleep has an end),
// polls in a run of waits find nothing and go on, typed keys come one per
// poll, each once and in order, and closing the window ends a sleeping
// poll with ProgramExit. Prints one line per step; the script types the
// keys once it reads "typing" and closes the window once it reads
// "closing".
#include <cstdio>
#include <string>

#include "platform/sdl/sdl_platform.h"

namespace {

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

}  // namespace

int main() {
  morv::Display display;
  display.ResetPalette();
  morv::WindowOptions options;
  options.settings.scale = 1;
  std::unique_ptr<morv::Platform> platform = morv::OpenSdlWindow(display, options);
  if (!platform) return 1;
  try {
    int empty = 0;
    for (int poll = 0; poll < 3; ++poll) empty += platform->PollKey().empty();
    Say("idle polls without a key: " + std::to_string(empty));
    empty = 0;
    for (int frame = 0; frame < 20; ++frame) {
      platform->Wait(10000);
      empty += platform->PollKey().empty();
    }
    Say("polls in a run without a key: " + std::to_string(empty));
    Say("typing");
    std::string keys;
    for (int got = 0; got < 3;) {
      std::string key = platform->PollKey();
      if (key.empty()) continue;
      ++got;
      for (char c : key) keys += std::to_string(static_cast<unsigned char>(c)) + " ";
      keys += "/ ";
    }
    Say("keys: " + keys);
    Say("closing");
    for (;;) platform->PollKey();
  } catch (const morv::ProgramExit& exit) {
    Say("exit " + std::to_string(exit.status) + (exit.closed ? " closed" : ""));
    return 0;
  }
}
