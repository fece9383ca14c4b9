// The game's executable: the program with the SDL window as its backend and
// the desktop's per-user data folder and window settings file.
#include "base/files.h"
#include "platform/backend.h"
#include "platform/sdl/sdl_platform.h"
#include "shell/program.h"

#ifdef __GLIBC__  // defined by the C library's headers included above
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#ifdef __GLIBC__
  // One heap for all the game's threads. Today's level is made on a thread
  // of its own, and the memory its search freed goes back to the system
  // once the level is made (malloc_trim); from a thread's own heap the C
  // library never gives back the free space at its end, which kept some
  // 0.9 MB resident at the menu for as long as the game ran.
  mallopt(M_ARENA_MAX, 1);
#endif
  morv::FailWritesToClosedPipes();
  std::vector<std::string> args(argv + 1, argv + argc);
  return morv::RunProgram(args,
                          morv::Backend{morv::OpenSdlWindow, morv::DesktopDataFolder(), morv::WindowSettingsPath()});
}
