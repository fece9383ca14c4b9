// The window's key events as the game's key codes and PC make codes. Pure
// functions of the event's fields, so they are tested without a window.
#pragma once

#include <SDL.h>

#include <string>

namespace morv {

// The PC keyboard's make code of a key (an SDL scancode is its USB HID
// usage); 0 for a key the PC lacks.
int SdlMakeCode(SDL_Scancode code);

// What a key press that types no text means. Keys that type text are
// delivered from their text input event, never from here.
struct SdlKeyDown {
  enum class Action {
    kNone,        // the game does not take the key (a modifier, a letter)
                  // (Ctrl with a letter is its control code, a kKey)
    kKey,         // the game reads `key`
    kKeypadKey,   // `key`, unless a text input event of the keypad follows
    kScreenshot,  // F12: the window's own key, never seen by the game
    kFullScreen,  // Alt+Enter
    kScaling,     // F11: the window's own key too
  };
  Action action = Action::kNone;
  std::string key;
};

// sym is the key in the user's layout, for Ctrl with a letter.
SdlKeyDown TranslateKeyDown(SDL_Scancode code, SDL_Keycode sym, Uint16 mod);

}  // namespace morv
