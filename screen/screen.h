// The screen kit's shared context: the display, the platform it is shown on,
// the glyph and ball images captured at start-up and the optional text log. Every drawing and input routine of the game
// takes a Screen.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "base/display.h"
#include "platform/platform.h"
#include "screen/sounds.h"

namespace morv {

inline constexpr int kGlyphCount = 95;  // codes 33..127

// Keys from somewhere else than the keyboard, for a while: a replay feeding
// the level info window's button, or the recorder watching it.
class KeySource {
 public:
  virtual ~KeySource() = default;
  virtual std::string PollKey() = 0;
  // As Platform::LastScanCode: 128 and above once the key is released.
  virtual int LastScanCode() = 0;
  // As Platform::PollPointer; a source without a pointer has none.
  virtual bool PollPointer(PointerEvent&) { return false; }
};

struct Screen {
  Screen(Display& d, Platform& p) : display(d), platform(p), sounds(p) {}

  Display& display;
  Platform& platform;
  std::array<Image, kGlyphCount> glyphImages;
  Image ballImage;
  // When set, every FontPrint call hands it the line
  // "x<TAB>y<TAB>mode<TAB>text\n".
  std::function<void(const std::string& line)> textLog;

  // When set, PollKey, LastScanCode and PollPointer read it instead of the
  // platform.
  KeySource* keys = nullptr;
  // Every Delay is this many times shorter (a replay played faster).
  int delayDivisor = 1;
  // The game's sound effects and the quiet switch.
  Sounds sounds;
  // A text field is reading keys: Q is a letter there, not the quiet key.
  bool typing = false;

  // The next key; the quiet key, outside a text field, switches the sound
  // on or off and is not passed on.
  std::string PollKey() {
    std::string key = keys ? keys->PollKey() : platform.PollKey();
    while (!typing && IsQuietKey(key)) {
      sounds.Switch();
      key = keys ? keys->PollKey() : platform.PollKey();
    }
    return key;
  }
  int LastScanCode() { return keys ? keys->LastScanCode() : platform.LastScanCode(); }
  bool PollPointer(PointerEvent& event) { return keys ? keys->PollPointer(event) : platform.PollPointer(event); }

  // Blocks for the given time: seconds x 1,000,000 microseconds over
  // delayDivisor, rounded to a whole number and held to 32 bits, handed to
  // the platform's Wait.
  void Delay(float seconds);

  // PollKey, and while no key comes, up to maxQuiet times Delay(seconds) and
  // PollKey again (see Platform::PollKeyAfterQuietWaits); quiet is set to
  // the number of delays done.
  std::string PollKeyAfterQuietDelays(int maxQuiet, float seconds, int& quiet);
};

}  // namespace morv
