// What a program's main() tells the game about the machine it runs on: how
// its window opens (the SDL window, the browser's canvas), where the
// player's own files live and where the window keeps its settings. The
// scripted backend, which the shell picks for --script, runs on the same
// machine and keeps its files in the same folder.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/display.h"
#include "platform/platform.h"
#include "platform/window_settings.h"

namespace morv {

// Makes the window backend; null when no window can be opened.
using WindowFactory = std::function<std::unique_ptr<Platform>(Display&, const WindowOptions&)>;

struct Backend {
  // Null for a program that has no window (only --script runs then).
  WindowFactory openWindow;
  // The per-user data folder: made when missing and filled with the bundled
  // levels, unless --data-dir names another folder.
  std::string dataFolder = ".";
  // The window's settings file (platform/window_settings.h); "" for none.
  std::string settingsPath;
  // Waits until the data folder's files are there to read, for the browser
  // page, whose files come from the browser's storage; null where they are
  // there at once. With it, a start that needs no file of the folder shows
  // its first picture first and makes the folder ready in the window's
  // firstPicture, before which the window has waited for the files itself.
  void (*awaitStoredFiles)() = nullptr;
};

// The desktop's per-user data folder: $XDG_DATA_HOME/morvantile, or
// $HOME/.local/share/morvantile when XDG_DATA_HOME is unset or not
// absolute, or else the current folder.
std::string DesktopDataFolder();

}  // namespace morv
