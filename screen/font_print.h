// FontPrint: the one routine through which all text reaches the graphics
// screen. It places the glyph images captured at start-up with a raster
// operation chosen by the glyph mode, so white, black and colour-inverted
// text come from the choice of operation and background rather than from a
// colour argument.
#pragma once

#include <string>

#include "screen/screen.h"

namespace morv {

// Glyph modes: the value mod 4 picks the raster operation, bit value 4 drops
// the light grey background box.
enum GlyphMode {
  kGlyphXor = 0,    // 15 XOR background on the glyph
  kGlyphOr = 1,     // white glyphs
  kGlyphAnd = 2,    // cell black except the shape, which keeps its colours
  kGlyphBlack = 3,  // OR, then XOR: black glyphs
  kGlyphNoBackground = 4,
  // The combinations the game draws with.
  kWhiteOnGrey = kGlyphOr,                      // push-button labels
  kBlackOnGrey = kGlyphBlack,                   // messages and dialog texts
  kXorNoBox = kGlyphXor | kGlyphNoBackground,   // yellow on blue, white on black
  kWhiteNoBox = kGlyphOr | kGlyphNoBackground,  // headings and prompts
};

// Draws text (codes 32..127) with the top-left corner of its first character
// cell at (x, y); a negative x centres it on the screen (x = 320 - 4n).
// Unless mode has bit value 4, a box of colour 7 is drawn first from
// (x, y + 1) to (x + 8n, y + 14). A space leaves its cell untouched. A code
// outside 32..127 is a programming error: "FontPrint: Invalid code" goes to
// the console and ProgramExit{1} is thrown. With screen.textLog set, every
// call appends "x<TAB>y<TAB>mode<TAB>text" (x after centring).
void FontPrint(Screen& screen, const std::string& text, int x, int y, int mode);

}  // namespace morv
