#include "screen/panel.h"

namespace morv {

void DrawPanel(Display& display, int x1, int y1, int x2, int y2, PanelStyle style) {
  bool raised = style & 1;
  int topLeft = raised ? 15 : 8;
  int bottomRight = raised ? 8 : 15;
  display.Line(x1, y1, x1, y2, topLeft);
  display.Line(x1, y2, x2, y2, bottomRight);
  display.Line(x2, y2, x2, y1, bottomRight);
  display.Line(x2, y1, x1, y1, topLeft);
  if (style / 2 == 1) display.FillBox(x1 + 1, y1 + 1, x2 - 1, y2 - 1, 7);
}

}  // namespace morv
