// The screen kit's shared context: the display, the platform it is shown on,
// the random generator, the glyph and ball images captured at start-up and
// the optional text log. Every drawing and input routine of the game takes a
// Screen.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>

#include "platform/platform.h"
#include "screen/display.h"
#include "screen/random.h"

namespace morv {

inline constexpr int kGlyphCount = 95;  // codes 33..127

struct Screen {
  Screen(Display& d, Platform& p) : display(d), platform(p) {}

  Display& display;
  Platform& platform;
  Random random;
  std::array<Image, kGlyphCount> glyphImages;
  Image ballImage;
  // When set, every FontPrint call appends "x<TAB>y<TAB>mode<TAB>text".
  std::ostream* textLog = nullptr;

  std::string PollKey() { return platform.PollKey(); }

  // Blocks for seconds x 1,000,000 microseconds, rounded to a 32-bit whole
  // number, the way the game's timing has always been expressed.
  void Delay(float seconds);
};

// The palette the game draws with: the standard 16 colours with entry 4
// turned to dark gold (the metal and the bricks).
void SetGamePalette(Display& display);

}  // namespace morv
