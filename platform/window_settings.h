// What the window remembers between runs: its scale, or its size when the
// user resized it, and whether it was full screen. The game itself keeps no
// configuration; this is the window's own memory, beside its --scale and
// --scaling options,
// kept in a small settings file under the user's config folder
// ($XDG_CONFIG_HOME/morvantile/window.conf, ~/.config/morvantile/ when unset):
//
//   # Morvantile window
//   scale 2            # 1..16, or instead:
//   size 1000 700      # the window's inner size in pixels, 160..16384 each
//   full-screen no     # or yes
//   scaling integer    # or sharp
//   sound off          # written only when off; on is the default
//
// A damaged file is ignored with a console line and the window opens as if
// there were none.
#pragma once

#include <functional>
#include <string>

namespace morv {

struct WindowSettings {
  int scale = 2;  // used while width and height are 0
  int width = 0;  // the size the user gave the window; 0 = none
  int height = 0;
  bool fullScreen = false;
  // The picture at the largest 4:3 size that fits, its pixels scaled up by
  // a whole factor and then down with linear filtering; false = the largest
  // whole scale, every game pixel an equal square (F11 switches).
  bool sharp = false;
  // The game's sound effects (Q switches them, --sound for one run).
  bool sound = true;

  bool operator==(const WindowSettings&) const = default;
};

inline constexpr int kMaxScale = 16;
inline constexpr int kMinWindowSide = 160;
inline constexpr int kMaxWindowSide = 16384;

// How the window backend is made: how the window opens, what the settings
// file holds and where it is ("" = nowhere), and the data folder that F12
// writes into. The window opens as the file says unless --scale asked for
// another size or --scaling for another scaling; what the user then changes
// (a resize, full screen, F11) is written over what the file holds when the
// window closes.
struct WindowOptions {
  WindowSettings settings;
  WindowSettings kept;
  std::string settingsPath;
  std::string dataDir = ".";
  // Runs when the connection to the window system is lost (the X server
  // stopped, the window was killed), from inside the platform's poll, wait
  // or present, so the game's state is that of a poll; the process then
  // ends with the status it returns, without going back into the game.
  std::function<int()> connectionLost;
  // Runs once, when the first picture has reached the display: what must not
  // hold that picture up starts then.
  std::function<void()> firstPicture;
};

// $XDG_CONFIG_HOME/morvantile/window.conf, or $HOME/.config/morvantile/...
// when XDG_CONFIG_HOME is unset or not absolute; "" when neither is known.
std::string WindowSettingsPath();

// Parses the settings file's text. False, with the line and the problem in
// error, for anything but the lines above; settings is changed only on
// success.
bool ParseWindowSettings(const std::string& text, WindowSettings& settings, std::string& error);
std::string FormatWindowSettings(const WindowSettings& settings);

// The settings kept at path: the defaults when there is no file, and also
// when the file cannot be read or is damaged, in which case problem says so
// (for a console line). Reads at most a few kilobytes and never blocks.
WindowSettings LoadWindowSettings(const std::string& path, std::string& problem);

// Writes the settings to path (making its folder), replacing the old file
// only once the new one is complete. False when it could not be written.
bool SaveWindowSettings(const std::string& path, const WindowSettings& settings);

}  // namespace morv
