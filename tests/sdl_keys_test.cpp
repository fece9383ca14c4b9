#include "platform/sdl/sdl_keys.h"

#include <gtest/gtest.h>

#include "base/keys.h"
#include "platform/scan_codes.h"
#include "platform/web/web_keys.h"

namespace morv {
namespace {

using Action = SdlKeyDown::Action;

// Key presses that type no text as SDL reports them, and what the game
// gets; the make codes are those of the browser's keys in the same place.
TEST(SdlKeys, PressesGiveTheGamesKeyCodesAndMakeCodes) {
  struct Case {
    SDL_Scancode code;
    Uint16 mod;
    Action action;
    std::string key;
    const char* webCode;  // the browser's name of the same key
    int make;
  };
  const Case cases[] = {
      {SDL_SCANCODE_RETURN, 0, Action::kKey, "\r", "Enter", 28},
      {SDL_SCANCODE_KP_ENTER, 0, Action::kKey, "\r", "NumpadEnter", 28},
      {SDL_SCANCODE_RETURN, KMOD_LALT, Action::kFullScreen, "", "Enter", 28},
      {SDL_SCANCODE_ESCAPE, 0, Action::kKey, "\x1b", "Escape", 1},
      {SDL_SCANCODE_BACKSPACE, 0, Action::kKey, "\b", "Backspace", 14},
      {SDL_SCANCODE_TAB, 0, Action::kKey, "\t", "Tab", 15},
      {SDL_SCANCODE_TAB, KMOD_RSHIFT, Action::kKey, key::Extended(key::kShiftTab), "Tab", 15},
      {SDL_SCANCODE_F1, 0, Action::kKey, key::Extended(key::kF1), "F1", 59},
      {SDL_SCANCODE_F10, 0, Action::kKey, key::Extended(key::kF1 + 9), "F10", 68},
      {SDL_SCANCODE_F11, 0, Action::kScaling, "", "F11", 87},
      {SDL_SCANCODE_F12, 0, Action::kScreenshot, "", "F12", 88},
      {SDL_SCANCODE_HOME, 0, Action::kKey, key::Extended(key::kHome), "Home", 71},
      {SDL_SCANCODE_UP, 0, Action::kKey, key::Extended(key::kUp), "ArrowUp", 72},
      {SDL_SCANCODE_PAGEUP, 0, Action::kKey, key::Extended(key::kPgUp), "PageUp", 73},
      {SDL_SCANCODE_LEFT, 0, Action::kKey, key::Extended(key::kLeft), "ArrowLeft", 75},
      {SDL_SCANCODE_RIGHT, 0, Action::kKey, key::Extended(key::kRight), "ArrowRight", 77},
      {SDL_SCANCODE_END, 0, Action::kKey, key::Extended(key::kEnd), "End", 79},
      {SDL_SCANCODE_DOWN, 0, Action::kKey, key::Extended(key::kDown), "ArrowDown", 80},
      {SDL_SCANCODE_PAGEDOWN, 0, Action::kKey, key::Extended(key::kPgDn), "PageDown", 81},
      {SDL_SCANCODE_DELETE, 0, Action::kKey, key::Extended(key::kDelete), "Delete", 83},
      {SDL_SCANCODE_INSERT, 0, Action::kNone, "", "Insert", 82},
      // The keypad moves with Num Lock off and types digits (as text) with it on.
      {SDL_SCANCODE_KP_8, 0, Action::kKeypadKey, key::Extended(key::kUp), "Numpad8", 72},
      {SDL_SCANCODE_KP_7, 0, Action::kKeypadKey, key::Extended(key::kHome), "Numpad7", 71},
      {SDL_SCANCODE_KP_3, 0, Action::kKeypadKey, key::Extended(key::kPgDn), "Numpad3", 81},
      {SDL_SCANCODE_KP_PERIOD, 0, Action::kKeypadKey, key::Extended(key::kDelete), "NumpadDecimal", 83},
      {SDL_SCANCODE_KP_8, KMOD_NUM, Action::kNone, "", "Numpad8", 72},
      {SDL_SCANCODE_KP_5, 0, Action::kNone, "", "Numpad5", 76},
      {SDL_SCANCODE_KP_0, 0, Action::kNone, "", "Numpad0", 82},
      // Keys that type text or modify others reach the game only as make codes.
      {SDL_SCANCODE_A, 0, Action::kNone, "", "KeyA", 30},
      {SDL_SCANCODE_0, 0, Action::kNone, "", "Digit0", 11},
      {SDL_SCANCODE_SLASH, 0, Action::kNone, "", "Slash", 53},
      {SDL_SCANCODE_KP_DIVIDE, 0, Action::kNone, "", "NumpadDivide", 53},
      {SDL_SCANCODE_NONUSBACKSLASH, 0, Action::kNone, "", "IntlBackslash", 86},
      {SDL_SCANCODE_LCTRL, KMOD_LCTRL, Action::kNone, "", "ControlLeft", 29},
      {SDL_SCANCODE_RALT, KMOD_RALT, Action::kNone, "", "AltRight", 56},
      {SDL_SCANCODE_RSHIFT, KMOD_RSHIFT, Action::kNone, "", "ShiftRight", 54},
      // A key the PC keyboard lacks.
      {SDL_SCANCODE_APPLICATION, 0, Action::kNone, "", "ContextMenu", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.webCode);
    SdlKeyDown press = TranslateKeyDown(c.code, SDLK_UNKNOWN, c.mod);
    EXPECT_EQ(press.action, c.action);
    EXPECT_EQ(press.key, c.key);
    EXPECT_EQ(SdlMakeCode(c.code), c.make);
    EXPECT_EQ(WebMakeCode(c.webCode), c.make);
  }
}

// Ctrl with a letter of the user's layout gives its control code; AltGr
// (Ctrl and Alt) and Ctrl with anything else leave the key to text input.
TEST(SdlKeys, CtrlWithALetterIsItsControlCode) {
  struct Case {
    SDL_Scancode code;
    SDL_Keycode sym;
    Uint16 mod;
    std::string key;  // "" = not taken here
  };
  const Case cases[] = {
      {SDL_SCANCODE_Z, SDLK_z, KMOD_LCTRL, "\x1a"},
      {SDL_SCANCODE_Y, SDLK_y, KMOD_RCTRL, "\x19"},
      {SDL_SCANCODE_Z, SDLK_z, KMOD_LCTRL | KMOD_LSHIFT, "\x19"},
      {SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL | KMOD_RSHIFT, "\x01"},
      // A German layout has Z where a US one has Y.
      {SDL_SCANCODE_Y, SDLK_z, KMOD_LCTRL, "\x1a"},
      {SDL_SCANCODE_Q, SDLK_q, KMOD_LCTRL | KMOD_RALT, ""},
      {SDL_SCANCODE_1, SDLK_1, KMOD_LCTRL, ""},
      {SDL_SCANCODE_Z, SDLK_z, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    SdlKeyDown press = TranslateKeyDown(c.code, c.sym, c.mod);
    EXPECT_EQ(press.action, c.key.empty() ? Action::kNone : Action::kKey);
    EXPECT_EQ(press.key, c.key);
  }
}

// Every key of the US layout's character rows: the make code SDL gives its
// place is the one the scripted backend gives the character it types.
TEST(SdlKeys, CharacterKeysMatchTheScriptedBackendsMakeCodes) {
  const char* rows = "abcdefghijklmnopqrstuvwxyz1234567890-=[]\\;'`,./";
  for (const char* p = rows; *p; ++p) {
    SCOPED_TRACE(*p);
    SDL_Scancode code = SDL_GetScancodeFromName(std::string(1, *p).c_str());
    if (code == SDL_SCANCODE_UNKNOWN) continue;
    EXPECT_EQ(SdlMakeCode(code), MakeCodeForKey(std::string(1, *p)));
  }
}

}  // namespace
}  // namespace morv
