// PushButton: a row or column of up to five labelled buttons with a dotted
// focus frame that the keyboard moves among them. Every menu, question and
// message of the game is answered through it; there is no way out without
// choosing a button.
#pragma once

#include <functional>
#include <string>

#include "screen/screen.h"

namespace morv {

// Ends every label of a menu item list, the last one included:
// std::string("Yes") + kItemEnd + "No" + kItemEnd.
inline constexpr char kItemEnd = '\xB3';
inline constexpr int kMaxButtons = 5;

// Button layouts.
enum ButtonLayout {
  kRowCentred = 1,     // a row centred on x, tops at y
  kColumnLeft = 2,     // a column with left edges at x
  kColumnCentred = 3,  // a column centred on x (any other value does the same)
};

// Draws the buttons of items, puts the focus on button selection (1..n) and
// returns the number of the button chosen. Tab, Right and Down move the
// focus on, Shift+Tab, Left and Up back, both wrapping round; Enter and Space
// choose; a letter that starts exactly one label chooses that button, one
// that starts several moves the focus to the next of them. A left click on a
// button chooses it as the focus and Enter would. The chosen button
// is drawn pressed until the key is released. More than five labels is a
// programming error: "PushButton - Bigger array needed." goes to the console
// and ProgramExit{1} is thrown. An empty list draws nothing and returns 0.
//
// keptBy, when given, sees every key first (upper-cased, as the hot keys
// are): a key it takes (returns true for) ends PushButton at once with 0,
// no button chosen, so that the caller's own loop acts on that key.
int PushButton(Screen& screen, const std::string& items, int x, int y, ButtonLayout layout, int selection,
               const std::function<bool(const std::string& key)>& keptBy = nullptr);

}  // namespace morv
