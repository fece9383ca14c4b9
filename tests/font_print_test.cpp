#include "screen/font_print.h"

#include <gtest/gtest.h>

#include <sstream>

#include "shell/startup.h"
#include "step_platform.h"
#include "test_support.h"

namespace morv {
namespace {

using test::Harness;

struct FontPrintTest : ::testing::Test {
  FontPrintTest() { SetUpProgram(h.game, false, 1); }
  const Image& Glyph(char c) { return h.screen.glyphImages[c - 33]; }
  Harness h;
  Display& d = h.display;
};

TEST_F(FontPrintTest, NegativeXCentresAndTheLogHoldsEveryCall) {
  std::ostringstream log;
  h.screen.textLog = [&log](const std::string& line) { log << line; };
  FontPrint(h.screen, std::string(28, 'x'), -1, 50, 3);
  FontPrint(h.screen, "", -1, 60, 5);
  FontPrint(h.screen, "Hi there", 17, 70, 0);
  EXPECT_EQ(log.str(), "208\t50\t3\t" + std::string(28, 'x') + "\n320\t60\t5\t\n17\t70\t0\tHi there\n");
  EXPECT_EQ(d.Pixel(208, 51), 7);  // the box starts at the centred x
  EXPECT_EQ(d.Pixel(207, 51), 0);
}

TEST_F(FontPrintTest, BackgroundBoxReachesOnePixelPastTheText) {
  FontPrint(h.screen, "", 100, 50, 1);
  EXPECT_EQ(d.Pixel(100, 51), 7);
  EXPECT_EQ(d.Pixel(100, 64), 7);
  for (auto [x, y] : {std::pair{100, 50}, {100, 65}, {99, 51}, {101, 51}, {101, 64}}) EXPECT_EQ(d.Pixel(x, y), 0);

  FontPrint(h.screen, "  ", 200, 50, 3);  // spaces: the box alone
  EXPECT_EQ(d.Pixel(216, 51), 7);
  EXPECT_EQ(d.Pixel(216, 64), 7);
  EXPECT_EQ(d.Pixel(217, 51), 0);
  EXPECT_EQ(d.Pixel(200, 50), 0);
  EXPECT_EQ(d.Pixel(200, 65), 0);
}

// Every mode over a background of all 16 colours: the glyph's own pixels
// and the rest of its cell come out as the mode table says; the cell of a
// space shows the background, or the grey box where one is drawn.
TEST_F(FontPrintTest, EveryModeCombinesGlyphsWithTheBackground) {
  auto background = [](int x, int y) { return (x * 3 + y) % 16; };
  for (int mode = 0; mode < 8; ++mode) {
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) d.SetPixel(x, y, background(x, y));
    FontPrint(h.screen, "W A", 8, 8, mode);
    bool box = !(mode & 4);
    for (int cell = 0; cell < 3; ++cell) {
      for (int j = 0; j < 16; ++j) {
        for (int i = 0; i < 8; ++i) {
          int x = 8 + 8 * cell + i, y = 8 + j;
          int b = box && j >= 1 && j <= 14 ? 7 : background(x, y);
          int expected = b;
          if (cell != 1) {
            bool shape = Glyph("W A"[cell]).At(i, j) == 15;
            switch (mode & 3) {
              case 0: expected = shape ? 15 ^ b : b; break;
              case 1: expected = shape ? 15 : b; break;
              case 2: expected = shape ? b : 0; break;
              case 3: expected = shape ? 0 : b; break;
            }
          }
          ASSERT_EQ(d.Pixel(x, y), expected) << "mode " << mode << " cell " << cell << " at " << i << "," << j;
        }
      }
    }
  }
}

TEST_F(FontPrintTest, XorWithoutBoxGivesYellowOnBlueAndWhiteOnBlack) {
  d.FillBox(0, 0, 100, 40, 1);
  FontPrint(h.screen, "M", 10, 10, 4);
  FontPrint(h.screen, "M", 10, 50, 4);
  int glyphPixels = 0;
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 8; ++i) {
      bool shape = Glyph('M').At(i, j) == 15;
      glyphPixels += shape;
      EXPECT_EQ(d.Pixel(10 + i, 10 + j), shape ? 14 : 1);
      EXPECT_EQ(d.Pixel(10 + i, 50 + j), shape ? 15 : 0);
    }
  EXPECT_GT(glyphPixels, 20);
}

TEST(FontPrint, CodeOutsideTheGlyphSetStopsTheProgram) {
  test::StepHarness h;
  FontPrint(h.screen, "\x7f", 0, 0, 1);  // 127 has a glyph
  EXPECT_TRUE(h.platform.console.empty());
  for (const char* text : {"ab\x1f", "\x80", "x\xff"}) {
    h.platform.console.clear();
    try {
      FontPrint(h.screen, text, 0, 0, 1);
      ADD_FAILURE() << "no stop";
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.status, 1);
    }
    EXPECT_EQ(h.platform.console, std::vector<std::string>{"FontPrint: Invalid code"});
  }
}

}  // namespace
}  // namespace morv
