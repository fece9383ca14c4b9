#include "platform/backend.h"

#include <cstdlib>
#include <filesystem>

namespace morv {

std::string DesktopDataFolder() {
  namespace fs = std::filesystem;
  // XDG asks that a relative $XDG_DATA_HOME be ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return (fs::path(xdg) / "morvantile").string();
  const char* home = std::getenv("HOME");
  if (home && home[0]) return (fs::path(home) / ".local" / "share" / "morvantile").string();
  return ".";
}

}  // namespace morv
