#include "platform/sdl/sdl_platform.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <deque>
#include <iostream>
#include <thread>
#include <vector>

#include "platform/changed_area.h"
#include "platform/png_file.h"
#include "platform/scan_codes.h"
#include "platform/screenshot.h"

namespace morv {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

// The shortest time between two presents: one refresh of a 60 Hz display.
constexpr auto kPresentInterval = microseconds(16000);
// Waits shorter than kShortWait are slept together once they add up to
// kBatchedSleep.
constexpr auto kShortWait = microseconds(5000);
constexpr auto kBatchedSleep = microseconds(16000);
// The window's events are taken at most this often.
constexpr auto kPumpInterval = microseconds(10000);
// A deadline this far in the past means the program has been waiting for the
// user rather than running late: the next wait starts a fresh pace.
constexpr auto kRebaseAfter = milliseconds(50);
// Polls within this time after the end of a wait belong to a run and never
// sleep.
constexpr auto kRunWindow = milliseconds(100);
// How long an idle poll that finds nothing waits for an event. Any event (a
// key, its release, the window shown again or closed) ends the wait at once,
// so this only bounds how long the loop sleeps when nothing at all happens;
// the waiting loops have no clock of their own to keep.
constexpr int kIdlePollMs = 1000;

// The PC keyboard's set-1 make code of a key; 0 for a key the PC lacks.
int PcMakeCode(SDL_Scancode code) {
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F10) return 59 + (code - SDL_SCANCODE_F1);
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_0) return 2 + (code - SDL_SCANCODE_1);
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
    // Letters by their place on the three rows of the keyboard.
    static constexpr std::array<int, 26> kLetters = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    return kLetters[code - SDL_SCANCODE_A];
  }
  switch (code) {
    case SDL_SCANCODE_ESCAPE: return 1;
    case SDL_SCANCODE_MINUS: return 12;
    case SDL_SCANCODE_EQUALS: return 13;
    case SDL_SCANCODE_BACKSPACE: return 14;
    case SDL_SCANCODE_TAB: return 15;
    case SDL_SCANCODE_LEFTBRACKET: return 26;
    case SDL_SCANCODE_RIGHTBRACKET: return 27;
    case SDL_SCANCODE_RETURN: return 28;
    case SDL_SCANCODE_KP_ENTER: return 28;
    case SDL_SCANCODE_LCTRL: return 29;
    case SDL_SCANCODE_RCTRL: return 29;
    case SDL_SCANCODE_SEMICOLON: return 39;
    case SDL_SCANCODE_APOSTROPHE: return 40;
    case SDL_SCANCODE_GRAVE: return 41;
    case SDL_SCANCODE_LSHIFT: return 42;
    case SDL_SCANCODE_BACKSLASH: return 43;
    case SDL_SCANCODE_NONUSHASH: return 43;
    case SDL_SCANCODE_COMMA: return 51;
    case SDL_SCANCODE_PERIOD: return 52;
    case SDL_SCANCODE_SLASH: return 53;
    case SDL_SCANCODE_KP_DIVIDE: return 53;
    case SDL_SCANCODE_RSHIFT: return 54;
    case SDL_SCANCODE_KP_MULTIPLY: return 55;
    case SDL_SCANCODE_PRINTSCREEN: return 55;
    case SDL_SCANCODE_LALT: return 56;
    case SDL_SCANCODE_RALT: return 56;
    case SDL_SCANCODE_SPACE: return 57;
    case SDL_SCANCODE_CAPSLOCK: return 58;
    case SDL_SCANCODE_NUMLOCKCLEAR: return 69;
    case SDL_SCANCODE_SCROLLLOCK: return 70;
    case SDL_SCANCODE_KP_7: case SDL_SCANCODE_HOME: return 71;
    case SDL_SCANCODE_KP_8: case SDL_SCANCODE_UP: return 72;
    case SDL_SCANCODE_KP_9: case SDL_SCANCODE_PAGEUP: return 73;
    case SDL_SCANCODE_KP_MINUS: return 74;
    case SDL_SCANCODE_KP_4: case SDL_SCANCODE_LEFT: return 75;
    case SDL_SCANCODE_KP_5: return 76;
    case SDL_SCANCODE_KP_6: case SDL_SCANCODE_RIGHT: return 77;
    case SDL_SCANCODE_KP_PLUS: return 78;
    case SDL_SCANCODE_KP_1: case SDL_SCANCODE_END: return 79;
    case SDL_SCANCODE_KP_2: case SDL_SCANCODE_DOWN: return 80;
    case SDL_SCANCODE_KP_3: case SDL_SCANCODE_PAGEDOWN: return 81;
    case SDL_SCANCODE_KP_0: case SDL_SCANCODE_INSERT: return 82;
    case SDL_SCANCODE_KP_PERIOD: case SDL_SCANCODE_DELETE: return 83;
    case SDL_SCANCODE_NONUSBACKSLASH: return 86;
    case SDL_SCANCODE_F11: return 87;
    case SDL_SCANCODE_F12: return 88;
    default: return 0;
  }
}

// The extended key code of a key of the cursor block; 0 for any other key.
int CursorScanCode(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_HOME: return key::kHome;
    case SDL_SCANCODE_UP: return key::kUp;
    case SDL_SCANCODE_PAGEUP: return key::kPgUp;
    case SDL_SCANCODE_LEFT: return key::kLeft;
    case SDL_SCANCODE_RIGHT: return key::kRight;
    case SDL_SCANCODE_END: return key::kEnd;
    case SDL_SCANCODE_DOWN: return key::kDown;
    case SDL_SCANCODE_PAGEDOWN: return key::kPgDn;
    case SDL_SCANCODE_DELETE: return key::kDelete;
    default: return 0;
  }
}

// The extended key code that a keypad key gives with Num Lock off; 0 for
// any other key.
int KeypadScanCode(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_KP_7: return key::kHome;
    case SDL_SCANCODE_KP_8: return key::kUp;
    case SDL_SCANCODE_KP_9: return key::kPgUp;
    case SDL_SCANCODE_KP_4: return key::kLeft;
    case SDL_SCANCODE_KP_6: return key::kRight;
    case SDL_SCANCODE_KP_1: return key::kEnd;
    case SDL_SCANCODE_KP_2: return key::kDown;
    case SDL_SCANCODE_KP_3: return key::kPgDn;
    case SDL_SCANCODE_KP_PERIOD: return key::kDelete;
    default: return 0;
  }
}

class SdlPlatform : public Platform {
 public:
  SdlPlatform(Display& display, SDL_Window* window, const WindowOptions& options)
      : display_(display),
        window_(window),
        options_(options),
        settings_(options.settings),
        shown_(kScreenWidth * kScreenHeight, 0) {}

  ~SdlPlatform() override {
    // What the user changed, kept for the next start over what the file
    // held; nothing is written when they changed nothing.
    WindowSettings kept = options_.kept;
    if (resized_) {
      kept.scale = settings_.scale;
      kept.width = settings_.width;
      kept.height = settings_.height;
    }
    if (settings_.fullScreen != options_.settings.fullScreen) kept.fullScreen = settings_.fullScreen;
    if (!options_.settingsPath.empty() && !(kept == options_.kept) && !SaveWindowSettings(options_.settingsPath, kept))
      std::cerr << "morvantile: cannot write the window settings " << options_.settingsPath << "\n";
    SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  std::string PollKey() override {
    PumpEventsIfDue();
    PresentIfDue();
    if (keys_.empty() && Clock::now() - lastWait_ > kRunWindow) {
      // Idle: nobody is waiting on the pace, so wait for an event instead
      // of letting the game's polling loop spin; but a change that came too
      // soon after the last present is shown when the refresh allows.
      int waitMs = kIdlePollMs;
      if (Pending()) {
        auto due = std::chrono::ceil<milliseconds>(lastPresent_ + kPresentInterval - Clock::now()).count();
        waitMs = static_cast<int>(std::clamp<long long>(due, 1, kIdlePollMs));
      }
      SDL_WaitEventTimeout(nullptr, waitMs);
      PumpEvents();
    }
    if (keys_.empty()) return "";
    std::string key = keys_.front();
    keys_.pop_front();
    return key;
  }

  Modifiers GetModifiers() override {
    PumpEvents();
    // SDL learns of keys held since before the start when the window gets
    // the keyboard focus: the first time, give the focus a moment to arrive.
    if (!askedModifiers_) {
      for (int i = 0; i < 20 && SDL_GetKeyboardFocus() != window_; ++i) {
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
    PumpEventsIfDue();
    PresentIfDue();
    return lastScanCode_;
  }

  void Wait(std::uint32_t us) override {
    Clock::time_point now = Clock::now();
    PumpEventsIfDue();
    if (!paced_ || now - deadline_ > kRebaseAfter) deadline_ = now;
    paced_ = true;
    deadline_ += microseconds(us);
    // A wait of nothing keeps no pace, so it does not count as a run. A run
    // counts from where the wait ends, so a long pause of play (0.11 s at
    // an exit) is not mistaken for the program waiting for the user.
    if (us > 0) lastWait_ = deadline_;

    PresentIfDue();
    // Short waits (a text field's 2 ms per pass) are slept in batches: the
    // deadline moves on at once, and the sleep comes when it is a few
    // milliseconds ahead. The pace over many passes is the same, but the
    // process wakes a few times less often. A ball frame's wait is longer
    // and is always slept to its own deadline.
    if (us < kShortWait.count() && deadline_ - Clock::now() < kBatchedSleep) return;
    // A change that came too soon after the last present is shown as soon as
    // the refresh allows, if that falls within this wait.
    if (Pending() && lastPresent_ + kPresentInterval < deadline_) {
      SleepUntil(lastPresent_ + kPresentInterval);
      PresentIfDue();
    }
    SleepUntil(deadline_);
  }

  double TimeOfDay() override {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    double fraction =
        std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(seconds)).count();
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
  }

  void ConsoleLine(const std::string& line) override { std::cout << line << "\n" << std::flush; }

 private:
  // A text field polls and waits 500 times a second; taking the window's
  // events at every one of those calls would cost more than the rest of the
  // loop, and a key is not missed by looking a few milliseconds later.
  void PumpEventsIfDue() {
    if (Clock::now() - lastPump_ >= kPumpInterval) PumpEvents();
  }

  // Takes every waiting event; ends the program once the window was closed.
  void PumpEvents() {
    lastPump_ = Clock::now();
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
    switch (event.type) {
      case SDL_QUIT:
        closed_ = true;
        break;
      case SDL_WINDOWEVENT:
        // The window's contents may be lost or stretched: show them again.
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          reshow_ = true;
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Resized(event.window.data1, event.window.data2);
        break;
      case SDL_KEYDOWN:
        KeyDown(event.key);
        break;
      case SDL_KEYUP:
        if (event.key.keysym.scancode == SDL_SCANCODE_F12) break;  // the window's own key
        if (int make = PcMakeCode(event.key.keysym.scancode)) lastScanCode_ = make + 128;
        break;
      case SDL_TEXTINPUT:
        // Printable characters, in the user's layout. Characters outside
        // ASCII have no key code in the game and are dropped.
        for (const char* p = event.text.text; *p; ++p) {
          unsigned char c = static_cast<unsigned char>(*p);
          if (c >= 32 && c < 127) keys_.push_back(std::string(1, static_cast<char>(c)));
        }
        break;
      default:
        break;
    }
  }

  // Keys that type no text arrive only here; keys that do type text are
  // delivered from their text input event, never from both.
  void KeyDown(const SDL_KeyboardEvent& event) {
    SDL_Scancode code = event.keysym.scancode;
    Uint16 mod = event.keysym.mod;
    if (code == SDL_SCANCODE_F12) {
      // The window's screenshot key: what the window shows, written before
      // any later key changes it. The game never sees this key.
      if (!event.repeat) ConsoleLine(SaveScreenshot(display_, options_.dataDir, std::time(nullptr)));
      return;
    }
    if (int make = PcMakeCode(code)) lastScanCode_ = make;
    bool enter = code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
    if (enter && (mod & KMOD_ALT)) {
      if (!event.repeat) ToggleFullScreen();
      return;
    }
    if (enter) return keys_.push_back("\r");
    // Ctrl with a letter of the user's layout types no text; Ctrl with Alt is
    // AltGr on many layouts, which does.
    if ((mod & KMOD_CTRL) && !(mod & KMOD_ALT) && event.keysym.sym >= SDLK_a && event.keysym.sym <= SDLK_z)
      return keys_.push_back(ControlKey(static_cast<char>(event.keysym.sym), mod & KMOD_SHIFT));
    if (code == SDL_SCANCODE_ESCAPE) return keys_.push_back("\x1b");
    if (code == SDL_SCANCODE_BACKSPACE) return keys_.push_back("\b");
    if (code == SDL_SCANCODE_TAB) return keys_.push_back((mod & KMOD_SHIFT) ? key::Extended(key::kShiftTab) : "\t");
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F10)
      return keys_.push_back(key::Extended(key::kF1 + (code - SDL_SCANCODE_F1)));
    if (int scan = CursorScanCode(code)) return keys_.push_back(key::Extended(scan));
    // With Num Lock on the keypad types digits through text input. SDL's
    // Num Lock flag can be stale, so a keypad key whose text input event
    // follows at once is also left to that event.
    if (int scan = KeypadScanCode(code); scan && !(mod & KMOD_NUM)) keypadKey_ = key::Extended(scan);
  }

  void ToggleFullScreen() {
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) settings_.fullScreen = !full;
    // Back in a window, it gets its own size again: some X servers and
    // window managers leave it at the screen's size, and the size events
    // of the full screen can arrive after it was left.
    if (full && !settings_.fullScreen) {
      bool sized = settings_.width > 0 && settings_.height > 0;
      SDL_SetWindowSize(window_, sized ? settings_.width : settings_.scale * kScreenWidth,
                        sized ? settings_.height : settings_.scale * kScreenHeight);
    }
    reshow_ = true;
  }

  // Remembers the size the window was given, as a scale when it is a whole
  // multiple of the picture. The screen's size while full screen is not the
  // window's own.
  void Resized(int width, int height) {
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) return;
    WindowSettings size = settings_;
    size.width = std::clamp(width, kMinWindowSide, kMaxWindowSide);
    size.height = std::clamp(height, kMinWindowSide, kMaxWindowSide);
    int scale = size.width / kScreenWidth;
    if (scale >= 1 && scale <= kMaxScale && size.width == scale * kScreenWidth && size.height == scale * kScreenHeight) {
      size.scale = scale;
      size.width = size.height = 0;
    }
    // The size the window opened with is no change of the user's.
    const WindowSettings& opened = options_.settings;
    if (size.scale != opened.scale || size.width != opened.width || size.height != opened.height) resized_ = true;
    settings_ = size;
  }

  // Something new to show that has not been shown yet.
  bool Pending() const { return reshow_ || display_.Generation() != shownGeneration_; }

  void PresentIfDue() {
    if (!Pending()) return;
    Clock::time_point now = Clock::now();
    if (hasPresented_ && now - lastPresent_ < kPresentInterval) return;
    Present();
    lastPresent_ = now;
    hasPresented_ = true;
  }

  // Where the picture stands in a window of the given size: the largest
  // whole scale that fits (every game pixel an equal square), or a smaller
  // fraction in a window below 640 x 480, centred with black bars around it.
  void Layout(int width, int height) {
    windowWidth_ = width;
    windowHeight_ = height;
    double scale = std::min(static_cast<double>(width) / kScreenWidth, static_cast<double>(height) / kScreenHeight);
    if (scale >= 1) scale = std::floor(scale);
    int pictureWidth = std::max(1, static_cast<int>(kScreenWidth * scale));
    int pictureHeight = std::max(1, static_cast<int>(kScreenHeight * scale));
    picture_ = {(width - pictureWidth) / 2, (height - pictureHeight) / 2, pictureWidth, pictureHeight};
    // For each column and row of the picture the game pixel it shows, and
    // for each game column and row the first picture column and row showing
    // it or a later one (so a changed game rectangle maps to picture ranges).
    auto map = [](int size, int gameSize, std::vector<int>& source, std::vector<int>& first) {
      source.resize(size);
      first.assign(gameSize + 1, size);
      for (int i = size - 1; i >= 0; --i) {
        source[i] = static_cast<int>(static_cast<long long>(i) * gameSize / size);
        first[source[i]] = i;
      }
      for (int g = gameSize - 1; g >= 0; --g) first[g] = std::min(first[g], first[g + 1]);
    };
    map(pictureWidth, kScreenWidth, sourceColumn_, firstColumn_);
    map(pictureHeight, kScreenHeight, sourceRow_, firstRow_);
  }

  // Shows what changed: the game pixels that differ from the last present,
  // scaled and converted through the palette straight into the window's
  // surface, and only that part of the window updated. A blinking cursor
  // then costs a few hundred pixels, not the whole window.
  void Present() {
    shownGeneration_ = display_.Generation();
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    bool full = reshow_ || surface->w != windowWidth_ || surface->h != windowHeight_ || surface != surface_ ||
                display_.Palette() != palette_;
    reshow_ = false;
    PixelArea area{0, 0, kScreenWidth, kScreenHeight};
    if (full) {
      surface_ = surface;
      Layout(surface->w, surface->h);
      palette_ = display_.Palette();
      for (int n = 0; n < 16; ++n)
        colours_[n] = SDL_MapRGB(surface->format, static_cast<Uint8>(ScaleComponent(palette_[n].r)),
                                 static_cast<Uint8>(ScaleComponent(palette_[n].g)),
                                 static_cast<Uint8>(ScaleComponent(palette_[n].b)));
      SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    } else if (!ChangedArea(display_.Pixels(), shown_.data(), area)) {
      return;
    }
    std::copy(display_.Pixels(), display_.Pixels() + shown_.size(), shown_.begin());

    int x1 = firstColumn_[area.x], x2 = firstColumn_[area.x + area.w];
    int y1 = firstRow_[area.y], y2 = firstRow_[area.y + area.h];
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    int bytes = surface->format->BytesPerPixel;
    for (int y = y1; y < y2; ++y) {
      const std::uint8_t* source = display_.Pixels() + sourceRow_[y] * kScreenWidth;
      auto* row = static_cast<std::uint8_t*>(surface->pixels) + (picture_.y + y) * surface->pitch + picture_.x * bytes;
      if (y > y1 && sourceRow_[y] == sourceRow_[y - 1]) {
        // The same game row as the window row above it, at every scale
        // above 1: copied rather than converted again.
        std::memcpy(row + x1 * bytes, row - surface->pitch + x1 * bytes, static_cast<std::size_t>(x2 - x1) * bytes);
        continue;
      }
      for (int x = x1; x < x2; ++x) {
        Uint32 colour = colours_[source[sourceColumn_[x]] & 15];
        if (bytes == 4)
          reinterpret_cast<Uint32*>(row)[x] = colour;
        else
          std::memcpy(row + x * bytes, &colour, bytes);  // the low bytes, on a little-endian machine
      }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_Rect changed{picture_.x + x1, picture_.y + y1, x2 - x1, y2 - y1};
    if (full) changed = {0, 0, surface->w, surface->h};
    if (changed.w > 0 && changed.h > 0) SDL_UpdateWindowSurfaceRects(window_, &changed, 1);
    if (!reportedFirstFrame_) ReportFirstFrame();
  }

  // For the launch benchmark: when MORVANTILE_FIRST_FRAME_FD names an open
  // file descriptor, one byte goes to it once the first picture has reached
  // the display (SDL waits for the X server to take it), and it is closed.
  void ReportFirstFrame() {
    reportedFirstFrame_ = true;
    const char* fd = SDL_getenv("MORVANTILE_FIRST_FRAME_FD");
    if (!fd || !*fd) return;
    int n = SDL_atoi(fd);
    if (n > 2 && write(n, "1", 1) == 1) close(n);
  }

  // A sleep may overshoot its deadline by the scheduler's slack (well under
  // a millisecond), but the next deadline is fixed, so the pace absorbs it
  // without spinning through the last moment.
  static void SleepUntil(Clock::time_point deadline) { std::this_thread::sleep_until(deadline); }

  Display& display_;
  SDL_Window* window_;
  WindowOptions options_;
  WindowSettings settings_;  // the window as it is now
  bool resized_ = false;     // the user gave the window another size

  std::deque<std::string> keys_;
  std::string keypadKey_;  // the keypad key of the event just handled
  int lastScanCode_ = 0;
  bool closed_ = false;
  bool askedModifiers_ = false;

  bool paced_ = false;
  Clock::time_point deadline_{};
  Clock::time_point lastWait_{};
  Clock::time_point lastPump_{};

  bool hasPresented_ = false;
  bool reportedFirstFrame_ = false;
  bool reshow_ = true;
  std::uint64_t shownGeneration_ = 0;
  Clock::time_point lastPresent_{};
  std::vector<std::uint8_t> shown_;  // the game pixels the window shows
  std::array<Rgb, 16> palette_{};
  std::array<Uint32, 16> colours_{};  // the palette in the surface's format
  SDL_Surface* surface_ = nullptr;
  int windowWidth_ = 0;
  int windowHeight_ = 0;
  SDL_Rect picture_{};
  std::vector<int> sourceColumn_, sourceRow_, firstColumn_, firstRow_;
};

void ReportSdlError(const char* what) { std::cerr << "morvantile: " << what << ": " << SDL_GetError() << "\n"; }

// Sets an environment variable for as long as it lives, then puts back what
// was there.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    if (old) old_ = old;
    hadOld_ = old != nullptr;
    setenv(name, value, 1);
  }
  ~ScopedEnvironment() { hadOld_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::string old_;
  bool hadOld_ = false;
};

// SDL ends its wait for an event by sending an event of its own to the
// window over a second X connection, also when the event it waited for has
// just come. When the program closes the window right after such a wait (EXIT
// chosen with a key whose release ended the wait), the X server may get to
// that event only after the window is gone, and Xlib's default handler would
// end the program with status 1 over it. That one error is harmless and is
// ignored; every other goes to the handler that was there before.
XErrorHandler previousXErrorHandler = nullptr;

int IgnoreLateWakeUp(::Display* display, XErrorEvent* error) {
  if (error->request_code == X_SendEvent && error->error_code == BadWindow) return 0;
  return previousXErrorHandler ? previousXErrorHandler(display, error) : 0;
}

// A hang-up (the terminal that started the game was closed, the session
// ended) is passed on as SIGTERM, which SDL turns into a quit event: the
// game then ends as when its window is closed, and unsaved editor work is
// rescued. A hang-up that was ignored (nohup) stays ignored.
extern "C" void PassOnHangUp(int) { ::raise(SIGTERM); }

void PassOnHangUps() {
  struct sigaction old {};
  if (::sigaction(SIGHUP, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = PassOnHangUp;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGHUP, &action, nullptr);
}

// Starts SDL's video. On X11 that opens an input method, which reads the
// compose table of the user's locale: for a UTF-8 locale some 6000 lines,
// which took more CPU time than everything else of the start-up together.
// The game takes only ASCII characters, and the table of the C locale holds
// every dead-key and compose sequence that gives one (dead circumflex and
// space is still "^"), so the input method is opened in the C locale. A
// user's own XCOMPOSEFILE or ~/.XCompose is still read.
bool StartVideo() {
  ScopedEnvironment locale("LC_ALL", "C");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
  PassOnHangUps();
  if (SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) previousXErrorHandler = XSetErrorHandler(IgnoreLateWakeUp);
  return true;
}

}  // namespace

std::unique_ptr<Platform> OpenSdlWindow(Display& display, const WindowOptions& options) {
  if (!StartVideo()) {
    ReportSdlError("cannot start SDL video");
    return nullptr;
  }
  // With no display at all SDL falls back on a driver that draws nowhere, and
  // the game would run unseen until killed. Such a driver is used only when
  // the user asked for it by name.
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  const char* driver = SDL_GetCurrentVideoDriver();
  if ((!asked || !*asked) && driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
    std::cerr << "morvantile: no display found (neither DISPLAY nor WAYLAND_DISPLAY names one)\n";
    SDL_Quit();
    return nullptr;
  }
  const WindowSettings& start = options.settings;
  int width = start.width > 0 ? start.width : kScreenWidth * start.scale;
  int height = start.height > 0 ? start.height : kScreenHeight * start.scale;
  Uint32 flags = SDL_WINDOW_RESIZABLE | (start.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  SDL_Window* window =
      SDL_CreateWindow("Morvantile", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!window) {
    ReportSdlError("cannot open the window");
    SDL_Quit();
    return nullptr;
  }
  // The picture goes straight into the window's own surface: no renderer,
  // so no waiting for the refresh and no GPU or software-GL pipeline for
  // what is a 16-colour frame that changes a little at a time. Where the
  // window system can take the surface's pixels itself (X11 shared memory),
  // SDL is asked not to put a GL texture in between.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!SDL_GetWindowSurface(window)) {
    ReportSdlError("cannot draw in the window");
    SDL_DestroyWindow(window);
    SDL_Quit();
    return nullptr;
  }
  SDL_StartTextInput();
  return std::make_unique<SdlPlatform>(display, window, options);
}

}  // namespace morv
