// The game's executable: the program with the SDL window as its backend and
// the desktop's per-user data folder and window settings file.
#include "base/files.h"
#include "platform/backend.h"
#include "platform/sdl/sdl_platform.h"
#include "shell/program.h"

int main(int argc, char** argv) {
  morv::FailWritesToClosedPipes();
  std::vector<std::string> args(argv + 1, argv + argc);
  return morv::RunProgram(args,
                          morv::Backend{morv::OpenSdlWindow, morv::DesktopDataFolder(), morv::WindowSettingsPath()});
}
