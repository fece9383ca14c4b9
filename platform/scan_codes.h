// Key codes and PC keyboard make codes shared by the backends.
#pragma once

#include <string>

namespace morv {

// Extended key codes: character 0 followed by the scan code.
namespace key {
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

inline std::string Extended(int scanCode) { return std::string(1, '\0') + static_cast<char>(scanCode); }
}  // namespace key

// The make code of the PC key that types this key code on a US layout (the
// scan code itself for extended keys). 0 when no key types it.
int MakeCodeForKey(const std::string& keyCode);

}  // namespace morv
