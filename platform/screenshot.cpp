#include "platform/screenshot.h"

#include "base/files.h"
#include "base/png_file.h"

namespace morv {

namespace {

// Enough for a key held down with auto-repeat for a very long second.
constexpr int kShotsPerSecond = 1000;

}  // namespace

std::string SaveScreenshot(const Display& display, const std::string& dataDir, std::time_t when) {
  std::string folder = dataDir + "/screenshots";
  std::string error;
  if (!MakeFolder(folder, error)) return "Screenshot not saved: cannot make " + folder + ": " + error;

  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
  for (int n = 1; n <= kShotsPerSecond; ++n) {
    std::string path = folder + "/" + stamp + "_" + std::to_string(n) + ".png";
    if (FileExists(path)) continue;
    if (!WritePng(path, display)) return "Screenshot not saved: cannot write " + path;
    return "Screenshot saved as " + path;
  }
  return "Screenshot not saved: too many in one second";
}

}  // namespace morv
