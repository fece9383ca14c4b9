#include "screen/font_print.h"

namespace morv {

void FontPrint(Screen& screen, const std::string& text, int x, int y, int mode) {
  Display& display = screen.display;
  int n = static_cast<int>(text.size());
  if (x < 0) x = 320 - 4 * n;
  if (screen.textLog)
    screen.textLog(std::to_string(x) + '\t' + std::to_string(y) + '\t' + std::to_string(mode) + '\t' + text + '\n');
  if (!(mode & kGlyphNoBackground)) display.FillBox(x, y + 1, x + 8 * n, y + 14, 7);

  int operation = mode & 3;
  for (int i = 0; i < n; ++i) {
    int code = static_cast<unsigned char>(text[i]);
    if (code < 32 || code > 127) {
      screen.platform.ConsoleLine("FontPrint: Invalid code");
      throw ProgramExit{1};
    }
    if (code == 32) continue;
    const Image& glyph = screen.glyphImages[code - 33];
    int cellX = x + 8 * i;
    switch (operation) {
      case kGlyphXor: display.Place(glyph, cellX, y, RasterOp::kXor); break;
      case kGlyphOr: display.Place(glyph, cellX, y, RasterOp::kOr); break;
      case kGlyphAnd: display.Place(glyph, cellX, y, RasterOp::kAnd); break;
      case kGlyphBlack:
        display.Place(glyph, cellX, y, RasterOp::kOr);
        display.Place(glyph, cellX, y, RasterOp::kXor);
        break;
    }
  }
}

}  // namespace morv
