// Key names of the game. The keyboard poll gives "" when no key waits, one
// character for an ordinary key, or character 0 followed by the scan code
// for an extended key; these names let a key table in the code read like
// the key table of the game.
#pragma once

#include <array>
#include <string>

namespace morv {

namespace key {
// Ordinary keys.
inline constexpr char kBackspace = 8;
inline constexpr char kTab = 9;
inline constexpr char kEnter = 13;
inline constexpr char kEsc = 27;
// Ctrl with a letter gives the letter's control code, 1 for A to 26 for Z.
inline constexpr char kCtrlP = 16;
inline constexpr char kCtrlY = 25;
inline constexpr char kCtrlZ = 26;
// The letters whose Ctrl the game acts on: H, I and M are Backspace, Tab
// and Enter everywhere, Y and Z redo and undo in the World Builder, P shows
// its designer's report. A
// backend that shares the keyboard with other programs (the browser's
// shortcuts) takes only these; a new Ctrl key of the game goes here too.
inline constexpr const char* kGameControlLetters = "HIMPYZ";

// Scan codes of the extended keys.
inline constexpr int kShiftTab = 15;
inline constexpr int kF1 = 59;  // F1..F10 are 59..68
inline constexpr int kHome = 71;
inline constexpr int kUp = 72;
inline constexpr int kPgUp = 73;
inline constexpr int kLeft = 75;
inline constexpr int kRight = 77;
inline constexpr int kEnd = 79;
inline constexpr int kDown = 80;
inline constexpr int kPgDn = 81;
inline constexpr int kDelete = 83;

// The key code of an extended key.
inline std::string Extended(int scanCode) { return std::string(1, '\0') + static_cast<char>(scanCode); }
}  // namespace key

// The key code of Ctrl with a letter (either case), as a PC keyboard gives
// it: the letter's control code, 1 for A to 26 for Z; "" for no letter.
// Ctrl+Shift+Z is redo, so it gives Ctrl+Y.
inline std::string ControlKey(char letter, bool shift) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return "";
  if (shift && letter == 'Z') return std::string(1, key::kCtrlY);
  return std::string(1, static_cast<char>(letter - 'A' + 1));
}

// True when the key code is the extended key with this scan code.
inline bool IsExtended(const std::string& keyCode, int scanCode) {
  return keyCode.size() == 2 && keyCode[0] == '\0' && static_cast<unsigned char>(keyCode[1]) == scanCode;
}

// An ordinary key upper-cased (ASCII letters only); an extended key code is
// returned as it is, since its scan code is no letter.
inline std::string UpperKey(std::string keyCode) {
  if (keyCode.size() == 1 && keyCode[0] >= 'a' && keyCode[0] <= 'z')
    keyCode[0] = static_cast<char>(keyCode[0] - 'a' + 'A');
  return keyCode;
}

// True when the key code is this ordinary key.
inline bool IsKey(const std::string& keyCode, char c) { return keyCode.size() == 1 && keyCode[0] == c; }

// The eight keys of the numeric block that move the marker (in a run) or
// the cursor (in the editor) one cell, and the step each takes: Home, Up and
// PgUp go up; Home, Left and End go left; PgUp, Right and PgDn go right; End,
// Down and PgDn go down.
struct DirectionKey {
  int scanCode, dx, dy;
};
inline constexpr std::array<DirectionKey, 8> kDirectionKeys{{
    {key::kHome, -1, -1},
    {key::kUp, 0, -1},
    {key::kPgUp, +1, -1},
    {key::kLeft, -1, 0},
    {key::kRight, +1, 0},
    {key::kEnd, -1, +1},
    {key::kDown, 0, +1},
    {key::kPgDn, +1, +1},
}};

// The direction key that the key code is, or null.
inline const DirectionKey* DirectionOf(const std::string& keyCode) {
  for (const DirectionKey& d : kDirectionKeys)
    if (IsExtended(keyCode, d.scanCode)) return &d;
  return nullptr;
}

}  // namespace morv
