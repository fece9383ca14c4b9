// The screen kit's shared context: the display, the platform it is shown on,
// the glyph and ball images captured at start-up and the optional text log. Every drawing and input routine of the game takes a
// Screen.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>

#include "base/display.h"
#include "platform/platform.h"

namespace morv {

inline constexpr int kGlyphCount = 95;  // codes 33..127

struct Screen {
  Screen(Display& d, Platform& p) : display(d), platform(p) {}

  Display& display;
  Platform& platform;
  std::array<Image, kGlyphCount> glyphImages;
  Image ballImage;
  // When set, every FontPrint call appends "x<TAB>y<TAB>mode<TAB>text".
  std::ostream* textLog = nullptr;

  std::string PollKey() { return platform.PollKey(); }

  // Blocks for the given time: seconds x 1,000,000 microseconds, rounded to
  // a whole number and held to 32 bits, handed to the platform's Wait.
  void Delay(float seconds);
};

}  // namespace morv
