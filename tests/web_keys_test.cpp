#include <gtest/gtest.h>

#include "platform/scan_codes.h"
#include "platform/web/web_keys.h"

namespace morv {
namespace {

struct KeyCase {
  const char* code;  // the browser event's `code` and `key`
  const char* key;
  bool shift, ctrl, alt;
  std::string expectedKey;  // what the game reads; "" = nothing
  int expectedMake;
};

// Browser key events as a US keyboard sends them, with what the window
// backend gives for the same keys.
TEST(WebKeys, EventsGiveTheWindowBackendsCodes) {
  const KeyCase cases[] = {
      {"KeyA", "a", false, false, false, "a", 30},
      {"KeyA", "A", true, false, false, "A", 30},
      {"Digit1", "!", true, false, false, "!", 2},
      {"Digit0", "0", false, false, false, "0", 11},
      {"Slash", "/", false, false, false, "/", 53},
      {"Space", " ", false, false, false, " ", 57},
      {"Enter", "Enter", false, false, false, "\r", 28},
      {"NumpadEnter", "Enter", false, false, false, "\r", 28},
      {"Escape", "Escape", false, false, false, "\x1b", 1},
      {"Backspace", "Backspace", false, false, false, "\b", 14},
      {"Tab", "Tab", false, false, false, "\t", 15},
      {"Tab", "Tab", true, false, false, key::Extended(key::kShiftTab), 15},
      {"F1", "F1", false, false, false, key::Extended(key::kF1), 59},
      {"F10", "F10", false, false, false, key::Extended(key::kF1 + 9), 68},
      {"F11", "F11", false, false, false, "", 87},
      {"F12", "F12", false, false, false, "", 88},
      {"ArrowUp", "ArrowUp", false, false, false, key::Extended(key::kUp), 72},
      {"PageDown", "PageDown", false, false, false, key::Extended(key::kPgDn), 81},
      {"Delete", "Delete", false, false, false, key::Extended(key::kDelete), 83},
      // The keypad with Num Lock off gives the cursor keys, with it on digits.
      {"Numpad8", "ArrowUp", false, false, false, key::Extended(key::kUp), 72},
      {"Numpad7", "Home", false, false, false, key::Extended(key::kHome), 71},
      {"NumpadDecimal", "Delete", false, false, false, key::Extended(key::kDelete), 83},
      {"Numpad8", "8", false, false, false, "8", 72},
      {"Numpad5", "Clear", false, false, false, "", 76},
      {"NumpadAdd", "+", false, false, false, "+", 78},
      // Modifiers reach the game only as scan codes.
      {"ShiftLeft", "Shift", true, false, false, "", 42},
      {"ControlRight", "Control", false, true, false, "", 29},
      {"AltLeft", "Alt", false, false, true, "", 56},
      // Ctrl with a letter the game uses is its control code; Ctrl+Shift+Z
      // is Ctrl+Y; Ctrl+M, Ctrl+H and Ctrl+I are Enter, Backspace and Tab.
      {"KeyZ", "z", false, true, false, "\x1a", 44},
      {"KeyY", "y", false, true, false, "\x19", 21},
      {"KeyZ", "Z", true, true, false, "\x19", 44},
      {"KeyM", "m", false, true, false, "\r", 50},
      {"KeyH", "H", true, true, false, "\b", 35},
      {"KeyI", "i", false, true, false, "\t", 23},
      {"KeyP", "p", false, true, false, "\x10", 25},  // the report, not the browser's printing
      // The other Ctrl letters are the browser's shortcuts: reload, close
      // the tab, the address bar, a new tab.
      {"KeyR", "r", false, true, false, "", 19},
      {"KeyW", "w", false, true, false, "", 17},
      {"KeyL", "l", false, true, false, "", 38},
      {"KeyT", "T", true, true, false, "", 20},
      {"KeyA", "A", true, true, false, "", 30},
      // Ctrl with anything else types nothing.
      {"Digit1", "1", false, true, false, "", 2},
      // Ctrl+Alt is AltGr, which types characters on many layouts.
      {"KeyQ", "@", false, true, true, "@", 16},
      // A character outside ASCII has no key code in the game.
      {"Semicolon", "\xc3\xb6", false, false, false, "", 39},
      {"Unidentified", "Unidentified", false, false, false, "", 0},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " / " + c.key);
    EXPECT_EQ(WebKeyCode({c.key, c.shift, c.ctrl, c.alt, false}), c.expectedKey);
    EXPECT_EQ(WebMakeCode(c.code), c.expectedMake);
  }
  EXPECT_EQ(WebKeyCode({"c", false, false, false, true}), "") << "the command key makes a shortcut";
}

// Every character key of the main block, by its place and its two
// characters: the browser's make code agrees with the one the scripted
// backend derives from the character.
TEST(WebKeys, CharacterKeysAgreeWithTheSharedLayout) {
  struct Place {
    std::string code;
    char plain, shifted;
  };
  std::vector<Place> places = {{"Minus", '-', '_'},        {"Equal", '=', '+'},      {"BracketLeft", '[', '{'},
                               {"BracketRight", ']', '}'}, {"Semicolon", ';', ':'},  {"Quote", '\'', '"'},
                               {"Backquote", '`', '~'},    {"Backslash", '\\', '|'}, {"Comma", ',', '<'},
                               {"Period", '.', '>'},       {"Slash", '/', '?'}};
  const char* shiftedDigits = ")!@#$%^&*(";
  for (char d = '0'; d <= '9'; ++d) places.push_back({std::string("Digit") + d, d, shiftedDigits[d - '0']});
  for (char l = 'a'; l <= 'z'; ++l) places.push_back({std::string("Key") + char(l - 32), l, char(l - 32)});
  for (const Place& p : places) {
    SCOPED_TRACE(p.code);
    for (char c : {p.plain, p.shifted}) {
      std::string typed = WebKeyCode({std::string(1, c), c == p.shifted, false, false, false});
      EXPECT_EQ(typed, std::string(1, c));
      EXPECT_EQ(WebMakeCode(p.code), MakeCodeForKey(typed));
    }
  }
}

}  // namespace
}  // namespace morv
