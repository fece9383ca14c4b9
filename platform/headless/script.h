// Key scripts for headless runs: whitespace-separated tokens, "#" to the end
// of the line is a comment. A key name (Enter Esc Tab ShiftTab Backspace Space
// Up Down Left Right Home End PgUp PgDn Del F1..F10, Ctrl+A..Ctrl+Z for the
// control codes 1..26), a single character, a
// "quoted text" that types each of its characters, "wait S", "shot FILE.png",
// F12 (a screenshot into the data folder, as the window's F12 writes it),
// "close" (the window is closed at the next poll), "modifiers ctrl alt" on
// the first line, and the pointer: "press X Y", "move X Y", "release X Y"
// and "click X Y" (a press and its release) at game pixel (X, Y), X 0..639
// and Y 0..479, with "right" after Y for the right button.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace morv {

// The largest script file that is read: far more keys than any session
// needs, and a bound for an endless file.
inline constexpr std::size_t kMaxScriptSize = 1 << 20;

struct ScriptStep {
  enum Kind { kKey, kWait, kShot, kScreenshot, kClose, kPointer, kClick } kind = kKey;
  std::string key;         // key code, for kKey
  double seconds = 0;      // for kWait
  std::string path;        // for kShot
  PointerEvent pointer{};  // for kPointer, and the press of kClick
};

struct Script {
  Modifiers modifiers;
  std::vector<ScriptStep> steps;
};

// Parses script text. On a malformed token returns false and sets error to a
// message naming the line.
bool ParseScript(const std::string& text, Script& script, std::string& error);

}  // namespace morv
