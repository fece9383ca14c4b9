// Raised and sunken panels: every window, status box, tile bevel and input
// field of the game is drawn with DrawPanel.
#pragma once

#include "base/display.h"

namespace morv {

// Panel styles: bit value 1 set = raised; 2 and 3 also fill the face with
// light grey.
enum PanelStyle {
  kSunkenFrame = 0,
  kRaisedFrame = 1,
  kSunkenPanel = 2,
  kRaisedPanel = 3,
  kSunkenFrame4 = 4,  // drawn like 0
};

// The rectangle's corners are both included (x1 < x2, y1 < y2). The edges
// are drawn left, bottom, right, top, so the bottom-left corner takes the
// bottom colour and the top-right corner the top colour.
void DrawPanel(Display& display, int x1, int y1, int x2, int y2, PanelStyle style);

}  // namespace morv
