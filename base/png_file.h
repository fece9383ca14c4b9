// Writes the display as a 640 x 480 RGB PNG through its palette, and any
// other RGB picture (the program's icons).
#pragma once

#include <string>

#include "base/display.h"

namespace morv {

// The display as the bytes of a PNG file ("" when the encoder failed).
std::string ScreenPng(const Display& display);

// ScreenPng written with WriteFile; false when the file could not be
// written completely.
bool WritePng(const std::string& path, const Display& display);

// rgb holds width x height pixels, three bytes each, row by row.
bool WriteRgbPng(const std::string& path, int width, int height, const std::string& rgb);

// The palette's 0..63 component on the 0..255 scale.
inline int ScaleComponent(int value) { return (value * 255 + 31) / 63; }

}  // namespace morv
