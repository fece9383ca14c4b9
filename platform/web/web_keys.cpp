#include "platform/web/web_keys.h"

#include <cstdlib>

#include "platform/scan_codes.h"

namespace morv {

int WebMakeCode(const std::string& code) {
  // Letters and digits by their place on the rows of the keyboard.
  if (code.size() == 4 && code.compare(0, 3, "Key") == 0 && code[3] >= 'A' && code[3] <= 'Z') {
    static constexpr int kLetters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                         49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    return kLetters[code[3] - 'A'];
  }
  if (code.size() == 6 && code.compare(0, 5, "Digit") == 0 && code[5] >= '0' && code[5] <= '9')
    return code[5] == '0' ? 11 : 2 + (code[5] - '1');
  if (code.size() >= 2 && code[0] == 'F' && code.find_first_not_of("0123456789", 1) == std::string::npos) {
    int n = std::atoi(code.c_str() + 1);
    if (n >= 1 && n <= 10) return 59 + n - 1;
    if (n == 11) return 87;
    if (n == 12) return 88;
    return 0;
  }
  struct Entry { const char* code; int make; };
  static const Entry kKeys[] = {
      {"Escape", 1}, {"Minus", 12}, {"Equal", 13}, {"Backspace", 14}, {"Tab", 15},
      {"BracketLeft", 26}, {"BracketRight", 27}, {"Enter", 28}, {"NumpadEnter", 28},
      {"ControlLeft", 29}, {"ControlRight", 29}, {"Semicolon", 39}, {"Quote", 40}, {"Backquote", 41},
      {"ShiftLeft", 42}, {"Backslash", 43}, {"Comma", 51}, {"Period", 52}, {"Slash", 53},
      {"NumpadDivide", 53}, {"ShiftRight", 54}, {"NumpadMultiply", 55}, {"PrintScreen", 55},
      {"AltLeft", 56}, {"AltRight", 56}, {"Space", 57}, {"CapsLock", 58}, {"NumLock", 69},
      {"ScrollLock", 70}, {"Numpad7", 71}, {"Home", 71}, {"Numpad8", 72}, {"ArrowUp", 72},
      {"Numpad9", 73}, {"PageUp", 73}, {"NumpadSubtract", 74}, {"Numpad4", 75}, {"ArrowLeft", 75},
      {"Numpad5", 76}, {"Numpad6", 77}, {"ArrowRight", 77}, {"NumpadAdd", 78}, {"Numpad1", 79},
      {"End", 79}, {"Numpad2", 80}, {"ArrowDown", 80}, {"Numpad3", 81}, {"PageDown", 81},
      {"Numpad0", 82}, {"Insert", 82}, {"NumpadDecimal", 83}, {"Delete", 83}, {"IntlBackslash", 86},
  };
  for (const Entry& entry : kKeys)
    if (code == entry.code) return entry.make;
  return 0;
}

std::string WebKeyCode(const WebKeyEvent& event) {
  const std::string& name = event.key;
  // A character typed with Ctrl or the command key held is a browser
  // shortcut (Ctrl+R, Ctrl+W), not text. Ctrl and Alt together is AltGr on
  // many layouts and does type text.
  bool shortcut = event.meta || (event.ctrl && !event.alt);
  if (name.size() == 1) {
    unsigned char c = static_cast<unsigned char>(name[0]);
    // Ctrl with a letter is the letter's control code, kept from the
    // browser's own shortcuts (Ctrl+Z, Ctrl+R) while the game has the keys.
    if (event.ctrl && !event.alt && !event.meta) return ControlKey(name[0], event.shift);
    if (c < 32 || c > 126 || shortcut) return "";
    return name;
  }
  if (name == "Enter") return "\r";
  if (name == "Escape") return "\x1b";
  if (name == "Backspace") return "\b";
  if (name == "Tab") return event.shift ? key::Extended(key::kShiftTab) : "\t";
  if (name.size() >= 2 && name[0] == 'F' && name.find_first_not_of("0123456789", 1) == std::string::npos) {
    int n = std::atoi(name.c_str() + 1);
    return n >= 1 && n <= 10 ? key::Extended(key::kF1 + n - 1) : "";
  }
  struct Entry { const char* name; int scan; };
  static const Entry kCursor[] = {
      {"Home", key::kHome}, {"ArrowUp", key::kUp}, {"PageUp", key::kPgUp}, {"ArrowLeft", key::kLeft},
      {"ArrowRight", key::kRight}, {"End", key::kEnd}, {"ArrowDown", key::kDown}, {"PageDown", key::kPgDn},
      {"Delete", key::kDelete},
  };
  for (const Entry& entry : kCursor)
    if (name == entry.name) return key::Extended(entry.scan);
  return "";
}

}  // namespace morv
