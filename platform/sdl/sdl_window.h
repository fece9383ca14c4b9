// The window itself: SDL's video started with the process's signals and X
// error handling set up for it, the window opened as the settings say, its
// size and full screen followed, and what the user changed kept for the
// next start.
#pragma once

#include <SDL.h>

#include <memory>

#include "platform/window_settings.h"

namespace morv {

class GameWindow {
 public:
  // Starts SDL's video and opens the window titled "Morvantile"; null (with
  // a message on stderr) when no window can be opened.
  static std::unique_ptr<GameWindow> Open(const WindowOptions& options);

  // Writes what the user changed into the settings file, closes the window
  // and ends SDL.
  ~GameWindow();

  SDL_Window* Get() const { return window_; }

  // Alt+Enter: full screen, or back into the window at its own size.
  void ToggleFullScreen();
  // F11: the other scaling; true when it is sharp now.
  bool ToggleScaling() { return settings_.sharp = !settings_.sharp; }
  bool Sharp() const { return settings_.sharp; }
  // The sound's switch, kept with the settings.
  bool SoundOn() const { return settings_.sound; }
  void SetSoundOn(bool on) { settings_.sound = on; }
  // Remembers the size the window was given.
  void Resized(int width, int height);

 private:
  GameWindow(SDL_Window* window, const WindowOptions& options)
      : window_(window), options_(options), settings_(options.settings) {}

  SDL_Window* window_;
  WindowOptions options_;
  WindowSettings settings_;  // the window as it is now
  bool resized_ = false;     // the user gave the window another size
};

}  // namespace morv
