#include "screen/dialog.h"

#include "screen/font_print.h"
#include "screen/text_entry.h"

namespace morv {

bool Ask(Screen& screen, const std::string& question, int y, int buttonsX) {
  FontPrint(screen, question, 200, y, kWhiteNoBox);
  return PushButton(screen, kYesNoItems, buttonsX, y, kRowCentred, 2) == 1;
}

void Tell(Screen& screen, const std::string& message, int y, int buttonX) {
  FontPrint(screen, message, 200, y, kWhiteNoBox);
  PushButton(screen, kOkItems, buttonX, y, kColumnLeft, 1);
}

int NumberField(Screen& screen, int x, int y, int value, int max) {
  std::string text = std::to_string(value);
  int number;
  do {
    text = TextEntry(screen, x, y, kNumberLength, text, kNumberFilter);
    number = text.empty() ? 0 : std::stoi(text);
  } while (number > max);
  return number;
}

}  // namespace morv
