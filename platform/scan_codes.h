// PC keyboard make codes shared by the backends, in one table keyed by the
// key's USB HID usage (the keyboard page). SDL's scancodes are these usages
// and the browser's key `code` names map to them, so each backend only
// turns its own event into a usage. The key codes themselves are the game's
// (base/keys.h).
#pragma once

#include <string>

#include "base/keys.h"

namespace morv {

// USB HID usages of the keys the backends name themselves.
namespace usage {
inline constexpr int kA = 4;   // A..Z are 4..29
inline constexpr int k1 = 30;  // 1..9 are 30..38, then 0
inline constexpr int k0 = 39;
inline constexpr int kEnter = 40;
inline constexpr int kEscape = 41;
inline constexpr int kBackspace = 42;
inline constexpr int kTab = 43;
inline constexpr int kF1 = 58;  // F1..F12 are 58..69
inline constexpr int kF12 = 69;
inline constexpr int kKeypadEnter = 88;
}  // namespace usage

// The set-1 make code of the key with this USB HID usage; 0 for a key the
// PC keyboard lacks.
int PcMakeCode(int hidUsage);

// The make code of the PC key that types this key code on a US layout (the
// scan code itself for extended keys). 0 when no key types it.
int MakeCodeForKey(const std::string& keyCode);

}  // namespace morv
