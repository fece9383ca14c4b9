// The browser's key events as the game's key codes and PC make codes. Pure
// functions of the event's fields, so they are tested natively as well.
#pragma once

#include <string>

namespace morv {

// The USB HID usage of a key by its place on the keyboard (the key event's
// `code`, e.g. "KeyA", "Numpad8"); 0 for a key the PC keyboard lacks.
int WebKeyUsage(const std::string& code);

// The PC keyboard's make code of the key with this `code`; 0 for a key the
// PC lacks.
int WebMakeCode(const std::string& code);

struct WebKeyEvent {
  std::string key;  // the event's `key`: "a", "A", "Enter", "ArrowUp", ...
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool meta = false;
};

// The game's key code for a key press: a one-character string for a key
// that types a character, character 0 and the scan code for an extended
// key, "" for a key the game does not take (a modifier, Ctrl+C, F11). With
// Num Lock off the keypad reports the names of the cursor keys, so it needs
// no case of its own; with Num Lock on it types digits like the top row.
std::string WebKeyCode(const WebKeyEvent& event);

}  // namespace morv
