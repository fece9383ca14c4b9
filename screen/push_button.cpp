#include "screen/push_button.h"

#include <algorithm>
#include <vector>

#include "base/ascii_case.h"
#include "base/keys.h"
#include "screen/font_print.h"
#include "screen/panel.h"

namespace morv {

namespace {

// The labels of a menu item list. A piece after the last item end (a list
// written without its final terminator) still counts as a label.
std::vector<std::string> SplitItems(const std::string& items) {
  std::vector<std::string> labels;
  size_t start = 0;
  for (size_t end; (end = items.find(kItemEnd, start)) != std::string::npos; start = end + 1)
    labels.push_back(items.substr(start, end - start));
  if (start < items.size()) labels.push_back(items.substr(start));
  return labels;
}

struct Button {
  int left, top;
};

}  // namespace

int PushButton(Screen& screen, const std::string& items, int x, int y, ButtonLayout layout, int selection,
               const std::function<bool(const std::string& key)>& keptBy) {
  Display& display = screen.display;
  std::vector<std::string> labels = SplitItems(items);
  int n = static_cast<int>(labels.size());
  if (n > kMaxButtons) {
    screen.platform.ConsoleLine("PushButton - Bigger array needed.");
    throw ProgramExit{1};
  }
  if (n == 0) return 0;

  size_t longest = 0;
  for (const std::string& label : labels) longest = std::max(longest, label.size());
  int w = 8 * std::max(static_cast<int>(longest), 3) + 6;

  // w is always even, so the centred column's w / 2 is exact.
  std::vector<Button> buttons(n);
  int rowLeft = RoundHalfEven(x - (n * w + 5 * (n - 1)) / 2.0);
  for (int t = 0; t < n; ++t) {
    if (layout == kRowCentred)
      buttons[t] = {rowLeft + t * (w + 5), y};
    else if (layout == kColumnLeft)
      buttons[t] = {x, y + 21 * t};
    else
      buttons[t] = {x - w / 2, y + 21 * t};
  }

  for (int t = 0; t < n; ++t) {
    const Button& b = buttons[t];
    DrawPanel(display, b.left, b.top, b.left + w, b.top + 16, kRaisedPanel);
    int length = static_cast<int>(labels[t].size());
    FontPrint(screen, labels[t], b.left + w / 2 - 4 * length + 1, b.top + 1, kGlyphOr);
  }

  auto focusFrame = [&](int t, int colour) {
    const Button& b = buttons[t - 1];
    display.Box(b.left + 1, b.top + 1, b.left + w - 1, b.top + 15, colour, kDotted);
  };

  // Buttons are numbered 1..n. Each pass shows the focus, acts on the key
  // read in the pass before and then reads the next one.
  int focus = std::clamp(selection, 1, n);
  int framed = 0;  // the button whose focus frame is drawn, 0 for none
  std::string key;
  bool clicked = false;
  for (;;) {
    if (focus != framed) {
      if (framed) screen.sounds.Play(Sound::kClick);
      if (framed) focusFrame(framed, 7);
      focusFrame(focus, 0);
      framed = focus;
    }

    if (IsKey(key, key::kTab) || IsExtended(key, key::kRight) || IsExtended(key, key::kDown))
      ++focus;
    else if (IsExtended(key, key::kShiftTab) || IsExtended(key, key::kLeft) || IsExtended(key, key::kUp))
      --focus;
    else if (key == "\r" || key == " ")
      break;
    if (focus > n) focus = 1;
    if (focus < 1) focus = n;

    key = UpperKey(screen.PollKey());
    if (!key.empty() && keptBy && keptBy(key)) return 0;
    // A left click on a button is the focus put on it and Enter.
    for (PointerEvent event; key.empty() && screen.PollPointer(event);) {
      if (event.kind != PointerEvent::kPress || event.secondary) continue;
      for (int t = 1; t <= n; ++t) {
        const Button& b = buttons[t - 1];
        if (event.x >= b.left && event.x <= b.left + w && event.y >= b.top && event.y <= b.top + 16) {
          focus = t;
          key = "\r";
          clicked = true;
        }
      }
    }
    if (!key.empty()) {
      // Hot keys: every button once, from the one after the focus round to
      // the focus itself.
      int first = 0, matches = 0;
      for (int step = 1; step <= n; ++step) {
        int t = (focus - 1 + step) % n + 1;
        const std::string& label = labels[t - 1];
        if (!label.empty() && ToUpper(label.substr(0, 1)) == key) {
          if (!first) first = t;
          ++matches;
        }
      }
      if (first) focus = first;
      if (matches == 1) key = " ";
    }
  }

  screen.sounds.Play(Sound::kClick);
  focusFrame(focus, 7);
  const Button& b = buttons[focus - 1];
  DrawPanel(display, b.left, b.top, b.left + w, b.top + 16, kSunkenFrame);
  // A key that chose is shown pressed until it is let go; a click has no
  // key to wait for. Keys typed meanwhile are thrown away: they come from
  // the platform, never from a key source, which sees only keys acted on.
  while (!clicked && screen.LastScanCode() < 128) screen.platform.PollKey();
  DrawPanel(display, b.left, b.top, b.left + w, b.top + 16, kRaisedFrame);
  return focus;
}

}  // namespace morv
