// The program's version: the product line of "?", the main menu's banner,
// --version of both programs, and the package (CMake reads the number from
// this line).
#pragma once

#define MORVANTILE_VERSION "2.02"

namespace morv {

inline constexpr const char* kVersion = MORVANTILE_VERSION;

}  // namespace morv
