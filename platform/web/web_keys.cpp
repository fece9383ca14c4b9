#include "platform/web/web_keys.h"

#include <cstdlib>
#include <cstring>

#include "platform/scan_codes.h"

namespace morv {

int WebKeyUsage(const std::string& code) {
  if (code.size() == 4 && code.compare(0, 3, "Key") == 0 && code[3] >= 'A' && code[3] <= 'Z')
    return usage::kA + (code[3] - 'A');
  if (code.size() == 6 && code.compare(0, 5, "Digit") == 0 && code[5] >= '0' && code[5] <= '9')
    return code[5] == '0' ? usage::k0 : usage::k1 + (code[5] - '1');
  if (code.size() >= 2 && code[0] == 'F' && code.find_first_not_of("0123456789", 1) == std::string::npos) {
    int n = std::atoi(code.c_str() + 1);
    return n >= 1 && n <= 12 ? usage::kF1 + n - 1 : 0;
  }
  if (code.size() == 7 && code.compare(0, 6, "Numpad") == 0 && code[6] >= '0' && code[6] <= '9')
    return code[6] == '0' ? 98 : 89 + (code[6] - '1');
  struct Entry {
    const char* code;
    int usage;
  };
  static const Entry kKeys[] = {
      {"Enter", 40},         {"Escape", 41},         {"Backspace", 42},      {"Tab", 43},          {"Space", 44},
      {"Minus", 45},         {"Equal", 46},          {"BracketLeft", 47},    {"BracketRight", 48}, {"Backslash", 49},
      {"Semicolon", 51},     {"Quote", 52},          {"Backquote", 53},      {"Comma", 54},        {"Period", 55},
      {"Slash", 56},         {"CapsLock", 57},       {"PrintScreen", 70},    {"ScrollLock", 71},   {"Insert", 73},
      {"Home", 74},          {"PageUp", 75},         {"Delete", 76},         {"End", 77},          {"PageDown", 78},
      {"ArrowRight", 79},    {"ArrowLeft", 80},      {"ArrowDown", 81},      {"ArrowUp", 82},      {"NumLock", 83},
      {"NumpadDivide", 84},  {"NumpadMultiply", 85}, {"NumpadSubtract", 86}, {"NumpadAdd", 87},    {"NumpadEnter", 88},
      {"NumpadDecimal", 99}, {"IntlBackslash", 100}, {"ControlLeft", 224},   {"ShiftLeft", 225},   {"AltLeft", 226},
      {"ControlRight", 228}, {"ShiftRight", 229},    {"AltRight", 230},
  };
  for (const Entry& entry : kKeys)
    if (code == entry.code) return entry.usage;
  return 0;
}

int WebMakeCode(const std::string& code) { return PcMakeCode(WebKeyUsage(code)); }

std::string WebKeyCode(const WebKeyEvent& event) {
  const std::string& name = event.key;
  // A character typed with Ctrl or the command key held is a browser
  // shortcut (Ctrl+R, Ctrl+W), not text. Ctrl and Alt together is AltGr on
  // many layouts and does type text.
  bool shortcut = event.meta || (event.ctrl && !event.alt);
  if (name.size() == 1) {
    unsigned char c = static_cast<unsigned char>(name[0]);
    // Ctrl with a letter the game acts on is the letter's control code,
    // kept from the browser's own shortcut for it (Ctrl+Z); every other one
    // (Ctrl+R, Ctrl+W, Ctrl+L) is the browser's.
    if (event.ctrl && !event.alt && !event.meta) {
      const std::string code = ControlKey(name[0], false);
      if (code.empty() || !std::strchr(key::kGameControlLetters, code[0] - 1 + 'A')) return "";
      return ControlKey(name[0], event.shift);
    }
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
  struct Entry {
    const char* name;
    int scan;
  };
  static const Entry kCursor[] = {
      {"Home", key::kHome},      {"ArrowUp", key::kUp},       {"PageUp", key::kPgUp},
      {"ArrowLeft", key::kLeft}, {"ArrowRight", key::kRight}, {"End", key::kEnd},
      {"ArrowDown", key::kDown}, {"PageDown", key::kPgDn},    {"Delete", key::kDelete},
  };
  for (const Entry& entry : kCursor)
    if (name == entry.name) return key::Extended(entry.scan);
  return "";
}

}  // namespace morv
