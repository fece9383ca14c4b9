#include "platform/sdl/sdl_window.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "base/display.h"
#include "base/files.h"
#include "platform/platform.h"

namespace morv {

namespace {

void ReportSdlError(const char* what) { PrintLine(stderr, std::string("morvantile: ") + what + ": " + SDL_GetError()); }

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

// Xlib calls this when the connection to the X server breaks (the server
// stopped, the window was killed) and ends the process if it returns; SDL
// leaves Xlib's default in place, which ends with status 1 and loses unsaved
// work. The game's own handler keeps the work and names the status. It never
// returns, so nothing is thrown through Xlib's frames.
std::function<int()> connectionLost;

[[noreturn]] int LoseConnection(::Display*) {
  PrintLine(stderr, "morvantile: the connection to the window system was lost");
  int status = connectionLost ? connectionLost() : kStatusConnectionLost;
  std::fflush(nullptr);
  std::_Exit(status);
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
//
// The X handlers go in before SDL starts: SDL keeps the handler it finds as
// the one its own error handler passes on to, and puts that one back when it
// closes its connections at the end, which is just when the late wake-up
// error tends to arrive. Set afterwards, they would be replaced by Xlib's
// default for that last moment. Without an X display they are never called.
bool StartVideo() {
  ScopedEnvironment locale("LC_ALL", "C");
  previousXErrorHandler = XSetErrorHandler(IgnoreLateWakeUp);
  XSetIOErrorHandler(LoseConnection);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
  PassOnHangUps();
  return true;
}

}  // namespace

std::unique_ptr<GameWindow> GameWindow::Open(const WindowOptions& options) {
  connectionLost = options.connectionLost;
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
    PrintLine(stderr, "morvantile: no display found (neither DISPLAY nor WAYLAND_DISPLAY names one)");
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
  return std::unique_ptr<GameWindow>(new GameWindow(window, options));
}

GameWindow::~GameWindow() {
  connectionLost = nullptr;  // what it reaches ends with the window
  // What the user changed, kept for the next start over what the file
  // held; nothing is written when they changed nothing.
  WindowSettings kept = options_.kept;
  if (resized_) {
    kept.scale = settings_.scale;
    kept.width = settings_.width;
    kept.height = settings_.height;
  }
  if (settings_.fullScreen != options_.settings.fullScreen) kept.fullScreen = settings_.fullScreen;
  if (settings_.sharp != options_.settings.sharp) kept.sharp = settings_.sharp;
  if (settings_.sound != options_.settings.sound) kept.sound = settings_.sound;
  if (!options_.settingsPath.empty() && !(kept == options_.kept) && !SaveWindowSettings(options_.settingsPath, kept))
    PrintLine(stderr, "morvantile: cannot write the window settings " + ShownPath(options_.settingsPath));
  SDL_DestroyWindow(window_);
  SDL_Quit();
}

void GameWindow::ToggleFullScreen() {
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
}

// Remembers the size the window was given, as a scale when it is a whole
// multiple of the picture. The screen's size while full screen is not the
// window's own.
void GameWindow::Resized(int width, int height) {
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

}  // namespace morv
