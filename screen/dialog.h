// The dialogs every screen of the game uses: a message answered with "Ok"
// and a question answered with "Yes" or "No", each a line of text followed
// by its buttons drawn over whatever the screen shows; and the number field
// of the editor's settings.
#pragma once

#include <string>

#include "screen/push_button.h"
#include "screen/screen.h"

namespace morv {

// The item lists of the two dialogs.
inline const std::string kOkItems = std::string("Ok") + kItemEnd;
inline const std::string kYesNoItems = std::string("Yes") + kItemEnd + "No" + kItemEnd;

// Prints the question at (200, y) in white and asks with a row of "Yes" and
// "No" centred on buttonsX at y, the focus on "No"; true for "Yes".
bool Ask(Screen& screen, const std::string& question, int y, int buttonsX);

// Prints the message at (200, y) in white and waits for its "Ok" button,
// a column with its left edge at buttonX and its top at y.
void Tell(Screen& screen, const std::string& message, int y, int buttonX);

// A field of up to three digits at (x, y) that opens with value; after Enter
// it opens again, with the text just typed, while the number is above max.
// An empty field is 0. Returns the number.
int NumberField(Screen& screen, int x, int y, int value, int max);

}  // namespace morv
