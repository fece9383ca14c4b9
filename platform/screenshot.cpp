#include "platform/screenshot.h"

#include "base/files.h"
#include "base/png_file.h"

namespace morv {

namespace {

// Enough for a key held down with auto-repeat for a very long second.
constexpr int kShotsPerSecond = 1000;

}  // namespace

ScreenshotResult SaveScreenshot(const Display& display, const std::string& dataDir, std::time_t when) {
  std::string folder = dataDir + "/screenshots";
  std::string error;
  if (!MakeFolder(folder, error)) return {false, "Screenshot not saved: cannot make " + folder + ": " + error};

  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
  std::string png = ScreenPng(display);
  if (png.empty()) return {false, "Screenshot not saved: the picture could not be made"};
  for (int n = 1; n <= kShotsPerSecond; ++n) {
    std::string path = folder + "/" + stamp + "_" + std::to_string(n) + ".png";
    // Never replaced: two games may take a shot in one second.
    NewFileResult result = WriteNewFile(path, png);
    if (result == NewFileResult::kExists) continue;
    if (result == NewFileResult::kFailed) return {false, "Screenshot not saved: cannot write " + ShownPath(path)};
    return {true, "Screenshot saved as " + ShownPath(path)};
  }
  return {false, "Screenshot not saved: too many in one second"};
}

}  // namespace morv
