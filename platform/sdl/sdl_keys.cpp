#include "platform/sdl/sdl_keys.h"

#include "base/keys.h"
#include "platform/scan_codes.h"

namespace morv {

int SdlMakeCode(SDL_Scancode code) { return PcMakeCode(code); }

SdlKeyDown TranslateKeyDown(SDL_Scancode code, SDL_Keycode sym, Uint16 mod) {
  using Action = SdlKeyDown::Action;
  if (code == SDL_SCANCODE_F12) return {Action::kScreenshot, ""};
  if (code == SDL_SCANCODE_F11) return {Action::kScaling, ""};
  bool enter = code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
  if (enter && (mod & KMOD_ALT)) return {Action::kFullScreen, ""};
  if (enter) return {Action::kKey, "\r"};
  // Ctrl with a letter of the user's layout types no text; Ctrl with Alt is
  // AltGr on many layouts, which does.
  if ((mod & KMOD_CTRL) && !(mod & KMOD_ALT) && sym >= SDLK_a && sym <= SDLK_z)
    return {Action::kKey, ControlKey(static_cast<char>(sym), mod & KMOD_SHIFT)};
  if (code == SDL_SCANCODE_ESCAPE) return {Action::kKey, "\x1b"};
  if (code == SDL_SCANCODE_BACKSPACE) return {Action::kKey, "\b"};
  if (code == SDL_SCANCODE_TAB) return {Action::kKey, (mod & KMOD_SHIFT) ? key::Extended(key::kShiftTab) : "\t"};
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F10)
    return {Action::kKey, key::Extended(key::kF1 + (code - SDL_SCANCODE_F1))};
  // The cursor block, Home to Up, gives the extended code of the keypad key
  // it copies, which is its make code.
  if (code >= SDL_SCANCODE_HOME && code <= SDL_SCANCODE_UP) return {Action::kKey, key::Extended(SdlMakeCode(code))};
  // With Num Lock on the keypad types digits through text input. SDL's Num
  // Lock flag can be stale, so a keypad key whose text input event follows
  // at once is also left to that event. 5 and 0 move nothing.
  bool keypadCursor = (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9 && code != SDL_SCANCODE_KP_5) ||
                      code == SDL_SCANCODE_KP_PERIOD;
  if (keypadCursor && !(mod & KMOD_NUM)) return {Action::kKeypadKey, key::Extended(SdlMakeCode(code))};
  return {};
}

}  // namespace morv
