#include "platform/sdl/sdl_platform.h"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <deque>
#include <thread>

#include "base/files.h"
#include "platform/pacer.h"
#include "platform/pointer_queue.h"
#include "platform/screenshot.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_present.h"
#include "platform/sdl/sdl_window.h"

namespace morv {

namespace {

using Clock = std::chrono::steady_clock;

// The event pump and the Platform calls of the window; the keys, the
// present, the window and the pace each have their own file.
class SdlPlatform : public Platform, private PaceHost {
 public:
  SdlPlatform(Display& display, std::unique_ptr<GameWindow> window, const WindowOptions& options)
      : display_(display),
        window_(std::move(window)),
        presenter_(display, window_->Get(), window_->Sharp()),
        pacer_(*this, WindowPaceRules()),
        dataDir_(options.dataDir),
        start_(Clock::now()) {
    presenter_.firstPicture = options.firstPicture;
  }

  std::string PollKey() override {
    pointer_.KeyPollStarts();
    pacer_.BeforePoll();
    pointer_.KeyPollEnds();
    if (keys_.empty()) return "";
    std::string key = keys_.front();
    keys_.pop_front();
    return key;
  }

  bool PollPointer(PointerEvent& event) override { return pointer_.Take(event); }

  Modifiers GetModifiers() override {
    PumpEvents();
    // SDL learns of keys held since before the start when the window gets
    // the keyboard focus: the first time, give the focus a moment to arrive.
    if (!askedModifiers_) {
      for (int i = 0; i < 20 && SDL_GetKeyboardFocus() != window_->Get(); ++i) {
        SDL_WaitEventTimeout(nullptr, 10);
        PumpEvents();
      }
    }
    askedModifiers_ = true;
    const Uint8* state = SDL_GetKeyboardState(nullptr);
    SDL_Keymod mod = SDL_GetModState();
    Modifiers held;
    held.ctrl = (mod & KMOD_CTRL) || state[SDL_SCANCODE_LCTRL] || state[SDL_SCANCODE_RCTRL];
    held.alt = (mod & KMOD_ALT) || state[SDL_SCANCODE_LALT] || state[SDL_SCANCODE_RALT];
    return held;
  }

  int LastScanCode() override {
    pacer_.BeforeScanCode();
    return lastScanCode_;
  }

  void Wait(std::uint32_t us) override { pacer_.Wait(us); }

  std::string PollKeyAfterQuietWaits(int maxQuiet, std::uint32_t us, int& quiet) override {
    return PacedPollAfterQuietWaits(*this, pacer_, maxQuiet, us, quiet);
  }

  double TimeOfDay() override {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    double fraction = std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(seconds)).count();
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
  }

  void ConsoleLine(const std::string& line) override { PrintLine(stdout, line); }

  // An event of the game's own in SDL's queue, which SDL_PushEvent takes from
  // any thread; the pump passes it over.
  void Wake() override {
    if (wakeEvent_ == static_cast<Uint32>(-1)) return;
    SDL_Event event{};
    event.type = wakeEvent_;
    SDL_PushEvent(&event);
  }

  // Effects sound once the window shows its first picture.
  void PlaySound(Sound sound) override {
    if (shown_) audio_.Play(sound);
  }
  bool SoundOn() override { return window_->SoundOn(); }
  void SetSoundOn(bool on) override { window_->SetSoundOn(on); }

 private:
  // The pacer's view of the window.
  std::int64_t Now() override {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start_).count();
  }

  bool SleepUntil(std::int64_t time, bool untilEvent) override {
    if (!untilEvent) {
      // A sleep may overshoot by the scheduler's slack (well under a
      // millisecond); the pace absorbs it without spinning.
      std::this_thread::sleep_until(start_ + std::chrono::microseconds(time));
      return false;
    }
    // Any event (a key, its release, the window shown again or closed, a
    // Wake) ends the wait at once; without a deadline nothing else does
    // (SDL waits on the X connection, -1 being no timeout).
    int ms = -1;
    if (time != kNoDeadline) {
      std::int64_t left = time - Now();
      ms = left > 0 ? static_cast<int>((left + 999) / 1000) : 0;
    }
    bool woken = SDL_WaitEventTimeout(nullptr, ms) != 0;
    PumpEvents();
    return woken;
  }

  // A text field polls and waits 500 times a second; taking the window's
  // events at every one of those calls would cost more than the rest of the
  // loop, and a key is not missed by looking a few milliseconds later. The
  // pacer calls this at most once per event interval.
  void TakeEvents() override { PumpEvents(); }
  bool KeyWaiting() override { return !keys_.empty() || pointer_.Waiting(); }
  bool Pending() override { return presenter_.Pending(); }
  void Present() override {
    presenter_.Present();
    shown_ = true;
  }

  // Takes every waiting event; ends the program once the window was closed.
  void PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      // A keypad key that typed a digit has its text input event right
      // after its key event; that event delivers it instead.
      if (!keypadKey_.empty() && event.type != SDL_TEXTINPUT) keys_.push_back(keypadKey_);
      keypadKey_.clear();
      HandleEvent(event);
    }
    if (!keypadKey_.empty()) keys_.push_back(keypadKey_);
    keypadKey_.clear();
    if (closed_) throw ProgramExit{0, true};
  }

  void HandleEvent(const SDL_Event& event) {
    audio_.Event(event);
    switch (event.type) {
      case SDL_QUIT: closed_ = true; break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          presenter_.Reshow();
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          window_->Resized(event.window.data1, event.window.data2);
        break;
      case SDL_KEYDOWN: KeyDown(event.key); break;
      case SDL_KEYUP:
        if (IsWindowKey(event.key.keysym.scancode)) break;
        if (int make = SdlMakeCode(event.key.keysym.scancode)) lastScanCode_ = make + 128;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: MouseButton(event.button); break;
      case SDL_MOUSEMOTION:
        if (event.motion.state & (SDL_BUTTON_LMASK | SDL_BUTTON_RMASK))
          Pointer(PointerEvent::kMove, event.motion.x, event.motion.y, !(event.motion.state & SDL_BUTTON_LMASK));
        break;
      case SDL_TEXTINPUT:
        // Printable characters, in the user's layout. Characters outside
        // ASCII have no key code in the game and are dropped.
        for (const char* p = event.text.text; *p; ++p) {
          unsigned char c = static_cast<unsigned char>(*p);
          if (c >= 32 && c < 127) keys_.push_back(std::string(1, static_cast<char>(c)));
        }
        break;
      default: break;
    }
  }

  // F12 and F11 belong to the window: the game sees neither their presses
  // nor their releases.
  static bool IsWindowKey(SDL_Scancode code) { return code == SDL_SCANCODE_F12 || code == SDL_SCANCODE_F11; }

  // The left and right buttons; the others do nothing.
  void MouseButton(const SDL_MouseButtonEvent& event) {
    if (event.button != SDL_BUTTON_LEFT && event.button != SDL_BUTTON_RIGHT) return;
    Pointer(event.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::kPress : PointerEvent::kRelease, event.x, event.y,
            event.button == SDL_BUTTON_RIGHT);
  }

  // A pointer event at window pixel (x, y), passed on at the game pixel it
  // shows. A press off the picture (on the black bars) is no click; a move
  // or release there comes at the nearest game pixel, so a drag still ends.
  void Pointer(PointerEvent::Kind kind, int x, int y, bool secondary) {
    PointerEvent event{kind, 0, 0, secondary};
    if (presenter_.ToGamePixel(x, y, event.x, event.y) || kind != PointerEvent::kPress) pointer_.Push(event);
  }

  void KeyDown(const SDL_KeyboardEvent& event) {
    SdlKeyDown press = TranslateKeyDown(event.keysym.scancode, event.keysym.sym, event.keysym.mod);
    using Action = SdlKeyDown::Action;
    if (press.action == Action::kScreenshot) {
      // What the window shows, written before any later key changes it.
      // A shot that fails says so on the console and the game goes on.
      if (!event.repeat) ConsoleLine(SaveScreenshot(display_, dataDir_, std::time(nullptr)).line);
      return;
    }
    if (press.action == Action::kScaling) {
      if (!event.repeat) presenter_.SetSharp(window_->ToggleScaling());
      return;
    }
    if (int make = SdlMakeCode(event.keysym.scancode)) lastScanCode_ = make;
    switch (press.action) {
      case Action::kFullScreen:
        if (!event.repeat) {
          window_->ToggleFullScreen();
          presenter_.Reshow();
        }
        break;
      case Action::kKey: keys_.push_back(press.key); break;
      case Action::kKeypadKey: keypadKey_ = press.key; break;
      default: break;
    }
  }

  Display& display_;
  std::unique_ptr<GameWindow> window_;
  SdlPresenter presenter_;
  Pacer pacer_;
  std::string dataDir_;
  Clock::time_point start_;

  std::deque<std::string> keys_;
  PointerQueue pointer_;
  std::string keypadKey_;  // the keypad key of the event just handled
  int lastScanCode_ = 0;
  bool closed_ = false;
  bool askedModifiers_ = false;
  bool shown_ = false;                        // a picture has been presented
  Uint32 wakeEvent_ = SDL_RegisterEvents(1);  // (Uint32)-1 when SDL had none left
  SdlAudio audio_;
};

}  // namespace

std::unique_ptr<Platform> OpenSdlWindow(Display& display, const WindowOptions& options) {
  std::unique_ptr<GameWindow> window = GameWindow::Open(options);
  if (!window) return nullptr;
  return std::make_unique<SdlPlatform>(display, std::move(window), options);
}

}  // namespace morv
