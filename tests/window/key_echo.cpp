// A window that reports the keys it gets, for the window test. The first line
// is the modifier state at start-up ("ctrl 0 alt 0"); then each key code
// from PollKey is printed as its bytes in decimal followed by the make code
// of the last scan code ("63 53" for "?", "0 72 72" for Up), one line per
// key. After Esc it waits for the release code of Esc, prints "released"
// and ends.
#include <cstdio>
#include <string>

#include "platform/sdl/sdl_platform.h"

int main() {
  morv::Display display;
  display.ResetPalette();
  morv::WindowOptions options;
  options.settings.scale = 1;
  std::unique_ptr<morv::Platform> platform = morv::OpenSdlWindow(display, options);
  if (!platform) return 1;
  try {
    morv::Modifiers held = platform->GetModifiers();
    std::printf("ctrl %d alt %d\n", held.ctrl, held.alt);
    std::fflush(stdout);
    for (;;) {
      std::string key = platform->PollKey();
      if (key.empty()) continue;
      for (char c : key) std::printf("%d ", static_cast<unsigned char>(c));
      std::printf("%d\n", platform->LastScanCode() & 127);
      std::fflush(stdout);
      if (key == "\x1b") break;
    }
    while (platform->LastScanCode() != 1 + 128) platform->PollKey();
    std::printf("released\n");
    return 0;
  } catch (const morv::ProgramExit& exit) {
    std::printf("exit %d\n", exit.status);
    return exit.status;
  }
}
