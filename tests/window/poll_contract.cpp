// The window backend against Platform::PollKey's contract, for the window
// test: an idle poll, which sleeps for as long as nothing happens, ends on
// another thread's Wake, polls in a run of waits find nothing and go on,
// typed keys come one per
// poll, each once and in order, and closing the window ends a sleeping
// poll with ProgramExit. Prints one line per step; the script types the
// keys once it reads "typing" and closes the window once it reads
// "closing".
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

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
    // The news comes while the polls sleep (the window, shown and still,
    // has nothing more to say): without the Wakes the last would sleep on.
    std::atomic<int> news{0};
    std::thread neighbour([&] {
      for (int n = 0; n < 3; ++n) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ++news;
        platform->Wake();
      }
    });
    int polls = 0, empty = 0;
    for (; news < 3; ++polls) empty += platform->PollKey().empty();
    neighbour.join();
    Say(std::string("idle polls ended by the third news, none with a key: ") + (empty == polls ? "yes" : "no"));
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
