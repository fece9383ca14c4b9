#include "platform/sdl/sdl_platform.h"

#include <iostream>

namespace morv {

std::unique_ptr<Platform> OpenSdlWindow(Display&, int) {
  std::cerr << "morvantile: the window backend is not built yet\n";
  return nullptr;
}

}  // namespace morv
