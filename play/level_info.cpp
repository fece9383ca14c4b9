#include "play/level_info.h"

#include "play/high_scores.h"
#include "screen/dialog.h"
#include "screen/font_print.h"
#include "screen/panel.h"

namespace morv {

std::string Plural(const std::string& word, int count) { return count > 1 ? word + "s" : word; }

void ShowLevelInfo(Screen& screen, const Level& level) {
  Display& d = screen.display;
  const Image under = d.Capture(170, 100, 470, 250);
  DrawPanel(d, 170, 100, 470, 250, kRaisedPanel);
  d.FillBox(175, 105, 465, 125, 0);
  DrawPanel(d, 175, 105, 465, 125, kSunkenFrame);
  FontPrint(screen, "Level Info", -1, 107, kWhiteNoBox);

  auto line = [&](const std::string& label, int value, const std::string& unit, int y) {
    FontPrint(screen, label + NumberText(value) + Plural(unit, value) + ".", -1, y, kBlackOnGrey);
  };
  line("You can fall through", level.fallLimit, " unit", 130);
  line("Antigravity costs", level.commandCost[1], " point", 150);
  line("Barricade costs", level.commandCost[2], " point", 166);
  line("Bridge costs", level.commandCost[3], " point", 182);
  line("Each Time Unit costs", level.timeCost, " point", 198);

  PushButton(screen, kOkItems, 320, 225, kRowCentred, 1);
  d.Place(under, 170, 100, RasterOp::kCopy);
}

}  // namespace morv
