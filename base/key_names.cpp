#include "base/key_names.h"

#include <vector>

#include "base/keys.h"

namespace morv {

namespace {

struct NamedKey {
  std::string name;
  std::string code;
};

const std::vector<NamedKey>& KeyTable() {
  static const std::vector<NamedKey> table = [] {
    std::vector<NamedKey> t = {
        {"Enter", "\r"},
        {"Esc", "\x1b"},
        {"Tab", "\t"},
        {"Backspace", "\b"},
        {"Space", " "},
        {"ShiftTab", key::Extended(key::kShiftTab)},
        {"Up", key::Extended(key::kUp)},
        {"Down", key::Extended(key::kDown)},
        {"Left", key::Extended(key::kLeft)},
        {"Right", key::Extended(key::kRight)},
        {"Home", key::Extended(key::kHome)},
        {"End", key::Extended(key::kEnd)},
        {"PgUp", key::Extended(key::kPgUp)},
        {"PgDn", key::Extended(key::kPgDn)},
        {"Del", key::Extended(key::kDelete)},
    };
    for (int i = 1; i <= 10; ++i) t.push_back({"F" + std::to_string(i), key::Extended(key::kF1 + i - 1)});
    // Ctrl with a letter types the letter's control code, as on a PC (the
    // names above come first for the codes they share: Ctrl+I is Tab).
    for (char letter = 'A'; letter <= 'Z'; ++letter)
      t.push_back({std::string("Ctrl+") + letter, ControlKey(letter, false)});
    return t;
  }();
  return table;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "\xNN" at text[at]: the byte, or -1.
int HexByte(const std::string& text, std::size_t at) {
  if (text.size() < at + 4 || text[at] != '\\' || text[at + 1] != 'x') return -1;
  const int high = HexDigit(text[at + 2]), low = HexDigit(text[at + 3]);
  return high < 0 || low < 0 ? -1 : 16 * high + low;
}

std::string Hex(unsigned char c) {
  const char* digits = "0123456789abcdef";
  return std::string("\\x") + digits[c >> 4] + digits[c & 15];
}

}  // namespace

std::string KeyOfName(const std::string& name) {
  for (const NamedKey& k : KeyTable())
    if (name == k.name) return k.code;
  // A character names its own key, except NUL, which only starts an
  // extended key's code.
  if (name.size() == 1) return name[0] == '\0' ? "" : name;
  const int first = HexByte(name, 0);
  if (name.size() == 4 && first > 0) return std::string(1, static_cast<char>(first));
  if (name.size() == 8 && first == 0) {
    const int scan = HexByte(name, 4);
    if (scan > 0) return key::Extended(scan);
  }
  return "";
}

std::string NameOfKey(const std::string& keyCode) {
  for (const NamedKey& k : KeyTable())
    if (keyCode == k.code) return k.name;
  if (keyCode.size() == 1) {
    const auto c = static_cast<unsigned char>(keyCode[0]);
    return c > 32 && c < 127 ? keyCode : Hex(c);
  }
  if (keyCode.size() == 2 && keyCode[0] == '\0' && keyCode[1] != '\0')
    return Hex(0) + Hex(static_cast<unsigned char>(keyCode[1]));
  return "";
}

}  // namespace morv
