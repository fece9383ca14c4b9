#include "play/status_bar.h"

#include <cstdio>

#include "screen/font_print.h"
#include "screen/panel.h"

namespace morv {

namespace {

// The x of each kind's count; a count of four digits still ends before the
// next label.
constexpr int kCountX[4] = {0, 106, 220, 314};

void DrawCount(Screen& screen, int x, int count) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%03d", count);
  FontPrint(screen, digits, x, 0, kBlackOnGrey);
  // Giving back commands that came with the level can push a count past
  // 999; once it has fewer digits again, the fourth place is wiped with the
  // grey of the text box.
  if (count < 1000) screen.display.FillBox(x + 25, 1, x + 32, 14, 7);
}

}  // namespace

void DrawStatusBar(Screen& screen, const Level& level, std::int16_t full) {
  DrawStatusBar(screen, level, level.commandStock, full);
}

void DrawStatusBar(Screen& screen, const Level& level, const std::array<std::int16_t, 4>& stock, std::int16_t full) {
  if (full & kFullBar) {
    DrawPanel(screen.display, 0, 0, 639, 31, kRaisedPanel);
    FontPrint(screen, "Morvantile", 550, 8, kBlackOnGrey);
    DrawPanel(screen.display, 547, 8, 633, 23, kSunkenFrame);
    FontPrint(screen, "ANTIGRAVITY:", 10, 0, kBlackOnGrey);
    FontPrint(screen, "BARRICADE:", 140, 0, kBlackOnGrey);
    FontPrint(screen, "BRIDGE:", 254, 0, kBlackOnGrey);
    if (!level.title.empty()) {
      FontPrint(screen, level.title, 15, 14, kWhiteOnGrey);
      DrawPanel(screen.display, 10, 15, 8 * static_cast<int>(level.title.size()) + 19, 29, kSunkenFrame);
    }
  }
  for (int kind = 1; kind <= 3; ++kind) DrawCount(screen, kCountX[kind], stock[kind]);
}

void DrawStripNote(Screen& screen, const std::string& note) {
  // The rows of the game's name, in the grey of the strip.
  screen.display.FillBox(kNoteLeft, 8, kNoteRight, 23, 7);
  if (note.empty()) return;
  const int width = 8 * static_cast<int>(note.size());
  FontPrint(screen, note, kNoteLeft + (kNoteRight - kNoteLeft + 1 - width) / 2, 8, kBlackOnGrey);
}

}  // namespace morv
