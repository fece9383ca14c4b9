#include "platform/web/web_platform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "base/files.h"
#include "base/png_file.h"
#include "platform/changed_area.h"
#include "platform/pacer.h"
#include "platform/pointer_queue.h"
#include "platform/web/web_keys.h"

namespace morv {

namespace {

// The canvas the game draws on and takes the pointer from.
constexpr const char* kCanvas = "#screen";

// Puts a w x h rectangle of RGBA pixels on the canvas at (x, y).
// clang-format off
EM_JS(void, morv_put_frame, (const std::uint8_t* rgba, int x, int y, int w, int h), {
  const canvas = Module["canvas"];
  // A desynchronized canvas lets Chromium show a change without the whole
  // page's paint cycle, which halves what the browser spends on each blink
  // of a text field's cursor; browsers without it ignore the hint.
  if (!Module.morvContext) Module.morvContext = canvas.getContext("2d", {alpha: false, desynchronized: true});
  // A view of the pixels in the program's memory, made anew each time since
  // the memory may have grown since the last present.
  const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4);
  Module.morvContext.putImageData(new ImageData(pixels, w, h), x, y);
});
// clang-format on

// Module.morvWakeUp() is news for the game (a key, the pointer, a file
// change of the page): it ends the idle sleep under way, or, when the game
// is not in one (it draws, or yields for a moment), the next one at once,
// so that no news waits for a sleep that nothing else would end.
// clang-format off
EM_JS(void, morv_wake_up_init, (), {
  Module.morvWakeUp = () => {
    const sleeping = Module.morvSleeping;
    Module.morvSleeping = null;
    if (sleeping) sleeping();
    else Module.morvWoken = true;
  };
});
// clang-format on

// Sleeps for up to ms milliseconds (with ms below 0, for as long as no news
// comes), or until Module.morvWakeUp() is called.
// clang-format off
EM_ASYNC_JS(void, morv_idle_sleep, (int ms), {
  if (Module.morvWoken) {
    Module.morvWoken = false;
    return;
  }
  await new Promise((resolve) => {
    const timer = ms >= 0 ? setTimeout(() => Module.morvWakeUp(), ms) : undefined;
    Module.morvSleeping = () => {
      clearTimeout(timer);
      resolve();
    };
  });
});
// clang-format on

// clang-format off
EM_JS(void, morv_wake_up, (), {
  Module.morvWakeUp();
});
// clang-format on

// clang-format off
EM_JS(double, morv_time_of_day, (), {
  const now = new Date();
  return now.getHours() * 3600 + now.getMinutes() * 60 + now.getSeconds() + now.getMilliseconds() / 1000;
});
// clang-format on

// clang-format off
EM_JS(void, morv_toggle_full_screen, (), {
  const page = Module["canvas"].parentElement;
  if (document.fullscreenElement) document.exitFullscreen();
  else if (page.requestFullscreen) page.requestFullscreen();
});
// clang-format on

// The effects through the page's Web Audio (page.js): the samples once,
// then only which effect starts; the page's Sound button and the game's Q
// are one switch, kept in the page's store.
// clang-format off
EM_JS(void, morv_sound_define, (int id, const std::int16_t* samples, int count, int rate), {
  const sound = Module["sound"];
  if (!sound) return;
  const data = new Float32Array(count);
  for (let i = 0; i < count; ++i) data[i] = HEAP16[(samples >> 1) + i] / 32768;
  sound["define"](id, data, rate);
});
EM_JS(void, morv_sound_play, (int id), {
  if (Module["sound"]) Module["sound"]["play"](id);
});
EM_JS(int, morv_sound_on, (), {
  return Module["sound"] ? (Module["sound"]["on"]() ? 1 : 0) : 0;
});
EM_JS(void, morv_sound_set, (int on), {
  if (Module["sound"]) Module["sound"]["set"](on !== 0);
});
// clang-format on

// The browser page's Platform: key events from the page's window, the
// frame put on the canvas, and the pace kept by sleeping through Asyncify.
class WebPlatform : public Platform, private PaceHost {
 public:
  WebPlatform(Display& display, void (*onPoll)(), void (*beforeFirstPicture)(), std::function<void()> firstPicture,
              void (*afterFirstPicture)())
      : display_(display),
        onPoll_(onPoll),
        beforeFirstPicture_(beforeFirstPicture),
        firstPicture_(std::move(firstPicture)),
        afterFirstPicture_(afterFirstPicture),
        pacer_(*this, PagePaceRules()),
        frame_(display),
        rgba_(new std::uint32_t[kScreenWidth * kScreenHeight]) {
    morv_wake_up_init();
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebPlatform::OnKeyDown);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebPlatform::OnKeyUp);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebPlatform::OnBlur);
    emscripten_set_mousedown_callback(kCanvas, this, true, &WebPlatform::OnMouse);
    emscripten_set_mousemove_callback(kCanvas, this, true, &WebPlatform::OnMouse);
    emscripten_set_mouseup_callback(kCanvas, this, true, &WebPlatform::OnMouse);
    emscripten_set_touchstart_callback(kCanvas, this, true, &WebPlatform::OnTouch);
    emscripten_set_touchmove_callback(kCanvas, this, true, &WebPlatform::OnTouch);
    emscripten_set_touchend_callback(kCanvas, this, true, &WebPlatform::OnTouch);
  }

  ~WebPlatform() override {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    emscripten_set_mousedown_callback(kCanvas, nullptr, true, nullptr);
    emscripten_set_mousemove_callback(kCanvas, nullptr, true, nullptr);
    emscripten_set_mouseup_callback(kCanvas, nullptr, true, nullptr);
    emscripten_set_touchstart_callback(kCanvas, nullptr, true, nullptr);
    emscripten_set_touchmove_callback(kCanvas, nullptr, true, nullptr);
    emscripten_set_touchend_callback(kCanvas, nullptr, true, nullptr);
  }

  std::string PollKey() override {
    pointer_.KeyPollStarts();
    if (onPoll_) onPoll_();
    pacer_.BeforePoll();
    pointer_.KeyPollEnds();
    if (keys_.empty()) return "";
    std::string key = keys_.front();
    keys_.pop_front();
    return key;
  }

  bool PollPointer(PointerEvent& event) override { return pointer_.Take(event); }

  Modifiers GetModifiers() override { return held_; }

  int LastScanCode() override {
    pacer_.BeforeScanCode();
    return lastScanCode_;
  }

  void Wait(std::uint32_t us) override { pacer_.Wait(us); }

  std::string PollKeyAfterQuietWaits(int maxQuiet, std::uint32_t us, int& quiet) override {
    return PacedPollAfterQuietWaits(*this, pacer_, maxQuiet, us, quiet);
  }

  double TimeOfDay() override { return morv_time_of_day(); }

  void ConsoleLine(const std::string& line) override { PrintLine(stdout, line); }

  // Effects sound once the canvas shows its first picture.
  void PlaySound(Sound sound) override {
    if (!hasPresented_) return;
    const int id = static_cast<int>(sound);
    if (!defined_[id]) {
      const std::vector<std::int16_t> samples = SynthesiseSound(sound);
      morv_sound_define(id, samples.data(), static_cast<int>(samples.size()), kSoundRate);
      defined_[id] = true;
    }
    morv_sound_play(id);
  }
  bool SoundOn() override { return morv_sound_on() != 0; }
  void SetSoundOn(bool on) override { morv_sound_set(on ? 1 : 0); }

 private:
  static EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void* self) {
    return static_cast<WebPlatform*>(self)->KeyDown(*event);
  }

  static EM_BOOL OnKeyUp(int, const EmscriptenKeyboardEvent* event, void* self) {
    auto* platform = static_cast<WebPlatform*>(self);
    platform->held_ = {event->ctrlKey != 0, event->altKey != 0};
    if (int make = WebMakeCode(event->code)) platform->lastScanCode_ = make + 128;
    morv_wake_up();  // a release is news too: a button waits for it
    return false;
  }

  // A mouse button on the canvas, or a move with the left or right one
  // held: the same pointer events as the window's mouse.
  static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* self) {
    bool secondary = event->button == 2;
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
      if (!(event->buttons & 3)) return false;
      secondary = !(event->buttons & 1);
    } else if (event->button != 0 && event->button != 2) {
      return false;
    }
    PointerEvent::Kind kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? PointerEvent::kPress
                              : type == EMSCRIPTEN_EVENT_MOUSEUP ? PointerEvent::kRelease
                                                                 : PointerEvent::kMove;
    static_cast<WebPlatform*>(self)->Pointer(kind, event->targetX, event->targetY, secondary);
    return false;  // the browser may still focus the canvas
  }

  // A finger on the canvas is the left button: its first changed touch
  // presses, drags and lifts. Taken from the browser, so that it makes no
  // mouse events of its own (and scrolls nothing) as well.
  static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* self) {
    for (int i = 0; i < event->numTouches; ++i) {
      const EmscriptenTouchPoint& touch = event->touches[i];
      if (!touch.isChanged) continue;
      PointerEvent::Kind kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? PointerEvent::kPress
                                : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? PointerEvent::kMove
                                                                     : PointerEvent::kRelease;
      static_cast<WebPlatform*>(self)->Pointer(kind, touch.targetX, touch.targetY, false);
      return true;
    }
    return true;
  }

  // A pointer event at (x, y) CSS pixels of the canvas, whatever size the
  // page gives it, passed on at the game pixel there.
  void Pointer(PointerEvent::Kind kind, long x, long y, bool secondary) {
    double width = 0, height = 0;
    if (emscripten_get_element_css_size(kCanvas, &width, &height) != EMSCRIPTEN_RESULT_SUCCESS || width <= 0 ||
        height <= 0)
      return;
    auto scale = [](long v, double size, int gameSize) {
      return std::clamp(static_cast<int>(static_cast<double>(v) * gameSize / size), 0, gameSize - 1);
    };
    pointer_.Push({kind, scale(x, width, kScreenWidth), scale(y, height, kScreenHeight), secondary});
    morv_wake_up();
  }

  // The page lost the keyboard (another window or tab took it): the keys
  // held now are released where the page cannot see it, so they count as
  // released, or a button waiting for its key to come up would wait on.
  static EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* self) {
    auto* platform = static_cast<WebPlatform*>(self);
    if (platform->lastScanCode_ && platform->lastScanCode_ < 128) platform->lastScanCode_ += 128;
    platform->held_ = {};
    morv_wake_up();
    return false;
  }

  // True when the browser should not act on the key itself: every key the
  // game takes, so arrows, Space, Tab, Backspace and F1..F10 neither scroll
  // the page, move the focus nor open the browser's help, and Ctrl with a
  // letter undoes in the World Builder instead of the browser. Other
  // shortcuts, with the command key or Ctrl and a digit, are left to it.
  bool KeyDown(const EmscriptenKeyboardEvent& event) {
    held_ = {event.ctrlKey != 0, event.altKey != 0};
    if (int make = WebMakeCode(event.code)) lastScanCode_ = make;
    morv_wake_up();
    WebKeyEvent key{event.key, event.shiftKey != 0, event.ctrlKey != 0, event.altKey != 0, event.metaKey != 0};
    if (key.key == "Enter" && key.alt) {
      if (!event.repeat) morv_toggle_full_screen();
      return true;
    }
    std::string code = WebKeyCode(key);
    if (code.empty()) return false;
    keys_.push_back(code);
    return true;
  }

  // The pacer's view of the page: the browser's monotonic clock, in
  // microseconds.
  std::int64_t Now() override { return static_cast<std::int64_t>(emscripten_get_now() * 1000); }

  // Hands control to the browser until the time: the canvas is painted and
  // key events are delivered meanwhile. A sleep may end a little after its
  // time; the next deadline is fixed, so the pace absorbs it. With
  // untilEvent news (a key, the pointer, the page's request) ends it early,
  // and without a deadline only news does: the page sleeps like a still one.
  bool SleepUntil(std::int64_t time, bool untilEvent) override {
    AfterFirstPicture();
    if (time == kNoDeadline) {
      morv_idle_sleep(-1);
      return true;
    }
    std::int64_t left = time - Now();
    int ms = left > 0 ? static_cast<int>((left + 500) / 1000) : 0;
    if (!untilEvent) {
      emscripten_sleep(ms);
      return false;
    }
    morv_idle_sleep(ms);
    return Now() < time - 1000;
  }

  // A yield to the browser, for the key events that came meanwhile.
  void TakeEvents() override {
    AfterFirstPicture();
    emscripten_sleep(0);
  }

  // The first picture's hook runs at the first hand-over to the browser
  // after it, which is also where the browser gets to show it: before any
  // key can arrive, and outside the present, which never sleeps.
  void AfterFirstPicture() {
    if (!hasPresented_ || pictureShown_) return;
    pictureShown_ = true;
    if (beforeFirstPicture_) beforeFirstPicture_();
    if (firstPicture_) firstPicture_();
    if (afterFirstPicture_) afterFirstPicture_();
  }

  bool KeyWaiting() override { return !keys_.empty() || pointer_.Waiting(); }
  bool Pending() override { return frame_.Pending(); }

  // Converts the game pixels that differ from the last present through the
  // palette and puts that rectangle on the canvas; a new palette redraws
  // everything.
  void Present() override {
    bool full = !hasPresented_ || display_.Palette() != palette_;
    hasPresented_ = true;
    PixelArea area;
    if (!frame_.Take(area, full)) return;
    const std::uint8_t* pixels = display_.Pixels();
    if (full) {
      palette_ = display_.Palette();
      for (int n = 0; n < 16; ++n)
        colours_[n] = static_cast<std::uint32_t>(ScaleComponent(palette_[n].r)) |
                      static_cast<std::uint32_t>(ScaleComponent(palette_[n].g)) << 8 |
                      static_cast<std::uint32_t>(ScaleComponent(palette_[n].b)) << 16 | 0xFF000000u;
    }
    // Only the changed rectangle is converted and handed over: the browser
    // then copies a few hundred bytes for a blinking cursor, not the frame.
    std::uint32_t* out = rgba_.get();
    for (int y = area.y; y < area.y + area.h; ++y) {
      const std::uint8_t* source = pixels + y * kScreenWidth;
      for (int x = area.x; x < area.x + area.w; ++x) *out++ = colours_[source[x] & 15];
    }
    morv_put_frame(reinterpret_cast<const std::uint8_t*>(rgba_.get()), area.x, area.y, area.w, area.h);
  }

  Display& display_;
  void (*onPoll_)();
  void (*beforeFirstPicture_)();
  std::function<void()> firstPicture_;
  void (*afterFirstPicture_)();
  bool pictureShown_ = false;  // the first picture's hooks have run
  Pacer pacer_;

  std::deque<std::string> keys_;
  PointerQueue pointer_;
  int lastScanCode_ = 0;
  Modifiers held_;

  bool hasPresented_ = false;
  ShownFrame frame_;  // the game pixels the canvas shows
  // The changed rectangle's pixels, row by row, as the canvas takes them:
  // red, green, blue and alpha bytes in memory order (WebAssembly is little
  // endian). Room for the whole frame, left unset until a present fills it.
  std::unique_ptr<std::uint32_t[]> rgba_;
  std::array<Rgb, 16> palette_{};
  std::array<std::uint32_t, 16> colours_{};  // each palette entry as a pixel of rgba_
  std::array<bool, kSoundCount> defined_{};  // the page holds the effect's samples
};

}  // namespace

std::unique_ptr<Platform> OpenWebCanvas(Display& display, void (*onPoll)(), void (*beforeFirstPicture)(),
                                        std::function<void()> firstPicture, void (*afterFirstPicture)()) {
  return std::make_unique<WebPlatform>(display, onPoll, beforeFirstPicture, std::move(firstPicture), afterFirstPicture);
}

}  // namespace morv
