/*
 * Turns the window's settings into a few lines of text and back, and finds where they are kept.
 * Loading reads the file under a size limit and parses it into a fresh set of defaults, so a
 * setting the text leaves out has its default value. Saving makes the folder, then writes the
 * formatted text. The formatter and the parser must agree on each word, since a line the parser
 * does not know makes it refuse the whole text.
 */
#include "platform/window_settings.h"

#include "base/files.h"
#include "base/text_words.h"

#include <charconv>
#include <cstdlib>
#include <vector>

namespace morv {

namespace {

// Far more than the three lines and a comment that the file holds.
constexpr std::size_t kSettingsLimit = 4096;

// The whole word must be the number: "12px" stops at the p, short of the end, and is refused, as
// is a number too big for an int. On failure value keeps what it had.
bool ParseInt(const std::string& text, int low, int high, int& value) {
  int v = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (error != std::errc() || end != text.data() + text.size() || v < low || v > high) return false;
  value = v;
  return true;
}

}  // namespace

std::string WindowSettingsPath() {
  // XDG asks that a relative $XDG_CONFIG_HOME be ignored.
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // An empty variable fails this test as well, so it falls through to HOME like an unset one.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/morvantile/window.conf";
  const char* home = std::getenv("HOME");
  if (home && home[0]) return std::string(home) + "/.config/morvantile/window.conf";
  return "";
}

bool ParseWindowSettings(const std::string& text, WindowSettings& settings, std::string& error) {
  WindowSettings read;
  int number = 0;
  std::size_t at = 0;
  for (std::string line; NextLine(text, at, line);) {
    ++number;
    line = line.substr(0, line.find('#'));
    std::vector<std::string> w;
    std::size_t field = 0;
    for (std::string word = NextWord(line, field); !word.empty(); word = NextWord(line, field)) w.push_back(word);
    // The number counts blank and comment lines too, so it matches what an editor shows.
    auto fail = [&](const std::string& what) {
      error = "line " + std::to_string(number) + ": " + what;
      return false;
    };
    if (w.empty()) continue;
    if (w[0] == "scale") {
      if (w.size() != 2 || !ParseInt(w[1], 1, kMaxScale, read.scale))
        return fail("scale needs a whole number from 1 to " + std::to_string(kMaxScale));
      // The later of scale and size wins: "size 1000 700" followed by "scale 3" must drop the
      // size, which would otherwise take precedence over the scale.
      read.width = read.height = 0;
    } else if (w[0] == "size") {
      if (w.size() != 3 || !ParseInt(w[1], kMinWindowSide, kMaxWindowSide, read.width) ||
          !ParseInt(w[2], kMinWindowSide, kMaxWindowSide, read.height))
        return fail("size needs a width and a height from " + std::to_string(kMinWindowSide) + " to " +
                    std::to_string(kMaxWindowSide));
    } else if (w[0] == "full-screen") {
      if (w.size() != 2 || (w[1] != "yes" && w[1] != "no")) return fail("full-screen needs yes or no");
      read.fullScreen = w[1] == "yes";
    } else if (w[0] == "scaling") {
      if (w.size() != 2 || (w[1] != "integer" && w[1] != "sharp")) return fail("scaling needs integer or sharp");
      read.sharp = w[1] == "sharp";
    } else if (w[0] == "sound") {
      if (w.size() != 2 || (w[1] != "on" && w[1] != "off")) return fail("sound needs on or off");
      read.sound = w[1] == "on";
    } else {
      return fail("unknown setting");
    }
  }
  settings = read;
  return true;
}

std::string FormatWindowSettings(const WindowSettings& settings) {
  std::string text = "# Morvantile window\n";
  // With a size set the scale is not written, so it reads back as the default.
  if (settings.width > 0 && settings.height > 0)
    text += "size " + std::to_string(settings.width) + " " + std::to_string(settings.height) + "\n";
  else
    text += "scale " + std::to_string(settings.scale) + "\n";
  text += std::string("full-screen ") + (settings.fullScreen ? "yes" : "no") + "\n";
  text += std::string("scaling ") + (settings.sharp ? "sharp" : "integer") + "\n";
  if (!settings.sound) text += "sound off\n";
  return text;
}

WindowSettings LoadWindowSettings(const std::string& path, std::string& problem) {
  WindowSettings settings;
  problem.clear();
  if (path.empty()) return settings;
  // The settings are read once at start: the time to clear away what a
  // save killed part way left beside them.
  if (std::string::size_type slash = path.rfind('/'); slash != std::string::npos && slash > 0)
    RemoveStaleTempFiles(path.substr(0, slash));
  std::string text;
  ReadResult result = ReadFile(path, kSettingsLimit, text);
  // A file that exists but cannot be opened goes on to be reported below; only a missing one is
  // passed over silently.
  if (result == ReadResult::kCannotOpen && !FileExists(path)) return settings;  // none kept yet
  std::string error;
  if (result != ReadResult::kRead)
    problem = ShownPath(path) + " " + ReadProblem(result, kSettingsLimit);
  else if (!ParseWindowSettings(text, settings, error))
    problem = ShownPath(path) + ": " + error;
  if (!problem.empty()) problem = "ignoring the window settings: " + problem;
  return settings;
}

bool SaveWindowSettings(const std::string& path, const WindowSettings& settings) {
  std::string error;
  // A bare file name, or one directly under the root such as "/window.conf", has no folder to
  // make.
  std::string::size_type slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolder(path.substr(0, slash), error)) return false;
  return WriteFile(path, FormatWindowSettings(settings));
}

}  // namespace morv
