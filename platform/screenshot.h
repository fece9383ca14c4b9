// Screenshots: what F12 writes, in the window and in a script alike. The
// picture is the game's 640 x 480 screen as a PNG in the screenshots folder
// of the data folder, named by the local date and time and a number that
// keeps two shots of the same second apart (2026-12-20_23-16-18_1.png,
// 2026-12-20_23-16-18_2.png, ...). A shot never replaces an earlier one.
// The key belongs to the backend: the game itself never sees it.
#pragma once

#include <ctime>
#include <string>

#include "base/display.h"

namespace morv {

struct ScreenshotResult {
  bool saved = false;
  std::string line;  // the console line: where the picture went, or why it did not
};

// Writes the display into dataDir/screenshots/ (made when missing), named by
// the local time when.
ScreenshotResult SaveScreenshot(const Display& display, const std::string& dataDir, std::time_t when);

}  // namespace morv
