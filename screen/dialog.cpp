#include "screen/dialog.h"

#include "screen/font_print.h"

namespace morv {

bool Ask(Screen& screen, const std::string& question, int y, int buttonsX) {
  FontPrint(screen, question, 200, y, kWhiteNoBox);
  return PushButton(screen, kYesNoItems, buttonsX, y, kRowCentred, 2) == 1;
}

void Tell(Screen& screen, const std::string& message, int y, int buttonX) {
  FontPrint(screen, message, 200, y, kWhiteNoBox);
  PushButton(screen, kOkItems, buttonX, y, kColumnLeft, 1);
}

}  // namespace morv
