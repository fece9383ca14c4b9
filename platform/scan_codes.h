// PC keyboard make codes shared by the backends; the key codes themselves
// are the game's (screen/keys.h).
#pragma once

#include <string>

#include "screen/keys.h"

namespace morv {

// The make code of the PC key that types this key code on a US layout (the
// scan code itself for extended keys). 0 when no key types it.
int MakeCodeForKey(const std::string& keyCode);

}  // namespace morv
