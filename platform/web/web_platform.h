// The browser backend (built with Emscripten): the frame shown through the
// palette on the page's canvas, the keyboard as the game's key codes and PC
// scan codes from the page's key events, and a clock that keeps the pace of
// play. The game's loops block as on the desktop; every wait and every few
// polls hand control back to the browser (Asyncify), which is when the
// canvas is painted and key events arrive.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/display.h"
#include "platform/platform.h"

namespace morv {

// onPoll runs at the start of every key poll (the page's bridge to the game).
// At the first hand-over to the browser after the first picture is put on
// the canvas, once: beforeFirstPicture, then firstPicture, then
// afterFirstPicture. Only the two plain functions may sleep (hand control to
// the browser): Asyncify leaves std::function's own call out.
std::unique_ptr<Platform> OpenWebCanvas(Display& display, void (*onPoll)() = nullptr,
                                        void (*beforeFirstPicture)() = nullptr, std::function<void()> firstPicture = {},
                                        void (*afterFirstPicture)() = nullptr);

}  // namespace morv
