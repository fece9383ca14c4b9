#include "base/display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace morv {
namespace {

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  const std::pair<double, int> cases[] = {{388.5, 388}, {389.5, 390}, {0.5, 0}, {1.5, 2},
                                          {-0.5, 0},    {-1.5, -2},   {2.4, 2}, {2.6, 3}};
  for (auto [value, expected] : cases) EXPECT_EQ(RoundHalfEven(value), expected) << value;
}

TEST(Display, PaletteStartsStandard) {
  Display d;
  EXPECT_EQ(d.Palette()[1], (Rgb{0, 0, 42}));
  EXPECT_EQ(d.Palette()[14], (Rgb{63, 63, 21}));
  d.SetPalette(4, 48, 37, 0);
  EXPECT_EQ(d.Palette()[4], (Rgb{48, 37, 0}));
}

TEST(Display, RasterOperations) {
  struct Case {
    RasterOp op;
    int screen, image, expected;
  };
  const Case cases[] = {
      {RasterOp::kOr, 1, 14, 15}, {RasterOp::kOr, 8, 7, 15},     {RasterOp::kAnd, 7, 15, 7},
      {RasterOp::kAnd, 6, 3, 2},  {RasterOp::kInvert, 9, 3, 12}, {RasterOp::kInvert, 0, 0, 15},
      {RasterOp::kCopy, 9, 3, 3}, {RasterOp::kXor, 1, 15, 14},   {RasterOp::kXor, 7, 15, 8},
  };
  for (const Case& c : cases) {
    Display d;
    d.FillBox(0, 0, 3, 3, c.image);
    Image image = d.Capture(0, 0, 3, 3);
    d.FillBox(10, 10, 13, 13, c.screen);
    d.Place(image, 10, 10, c.op);
    EXPECT_EQ(d.Pixel(10, 10), c.expected) << static_cast<int>(c.op);
    EXPECT_EQ(d.Pixel(13, 13), c.expected);
    EXPECT_EQ(d.Pixel(14, 14), 0);
  }
}

TEST(Display, CaptureIncludesBothCornersAndPlaceClips) {
  Display d;
  d.SetPixel(5, 5, 3);
  d.SetPixel(7, 8, 4);
  Image image = d.Capture(5, 5, 7, 8);
  EXPECT_EQ(image.width, 3);
  EXPECT_EQ(image.height, 4);
  EXPECT_EQ(image.At(0, 0), 3);
  EXPECT_EQ(image.At(2, 3), 4);
  d.Place(image, 638, 478, RasterOp::kCopy);  // partly off the screen: no crash
  EXPECT_EQ(d.Pixel(638, 478), 3);
}

TEST(Display, BoxesIncludeTheirCorners) {
  Display d;
  d.Box(10, 10, 20, 15, 5);
  for (auto [x, y] : {std::pair{10, 10}, {20, 10}, {10, 15}, {20, 15}, {15, 10}, {20, 12}}) {
    EXPECT_EQ(d.Pixel(x, y), 5);
  }
  EXPECT_EQ(d.Pixel(15, 12), 0);
  d.FillBox(30, 30, 32, 31, 6);
  EXPECT_EQ(d.Pixel(30, 30), 6);
  EXPECT_EQ(d.Pixel(32, 31), 6);
  EXPECT_EQ(d.Pixel(33, 31), 0);
  EXPECT_EQ(d.Pixel(32, 32), 0);
}

TEST(Display, DottedStyleSetsEverySecondPixel) {
  Display d;
  d.Line(0, 0, 31, 0, 7, kDotted);
  int set = 0;
  for (int x = 0; x < 32; ++x) {
    bool on = d.Pixel(x, 0) == 7;
    set += on;
    if (x > 0) {
      EXPECT_NE(on, d.Pixel(x - 1, 0) == 7) << x;
    }
  }
  EXPECT_EQ(set, 16);
}

TEST(Display, FloodFillIsFourConnectedAndStopsAtTheBorderColour) {
  Display d;
  d.Box(100, 100, 110, 110, 4);
  d.SetPixel(105, 105, 9);  // another colour inside is painted over
  d.FloodFill(105, 106, 2, 4);
  EXPECT_EQ(d.Pixel(105, 105), 2);
  EXPECT_EQ(d.Pixel(101, 101), 2);
  EXPECT_EQ(d.Pixel(100, 100), 4);
  EXPECT_EQ(d.Pixel(99, 105), 0);

  // A diagonal line of the border colour blocks a 4-connected fill.
  Display diagonal;
  for (int i = 0; i < 480; ++i) diagonal.SetPixel(i, i, 4);
  diagonal.FloodFill(300, 10, 1, 4);
  EXPECT_EQ(diagonal.Pixel(10, 300), 0);
  EXPECT_EQ(diagonal.Pixel(639, 0), 1);
}

TEST(Display, FloodFillsInTurnEachSeeTheWholeRegion) {
  // The fill keeps its working space between calls; a later fill over
  // pixels that an earlier one visited, and fills over the whole screen and
  // along its edges, must be no different from fills on a fresh display.
  auto pattern = [](Display& d) {
    d.Box(10, 10, 60, 60, 4);
    d.Line(10, 35, 60, 35, 4);
    d.SetPixel(30, 20, 9);
  };
  // Each step of the expected picture is done on a new display that holds
  // only the pixels so far.
  auto freshFill = [](const Display& from, int x, int y, int paint, int border) {
    Display d;
    d.Place(from.Capture(0, 0, 639, 479), 0, 0, RasterOp::kCopy);
    d.FloodFill(x, y, paint, border);
    return d;
  };
  const int fills[4][4] = {{30, 20, 2, 4},     // the upper half
                           {0, 0, 6, 4},       // everything outside the box
                           {30, 20, 4, 6},     // the upper half again, now bounded by 6
                           {639, 479, 1, 9}};  // the whole screen: no 9 left on it
  Display reused, expected;
  pattern(reused);
  pattern(expected);
  for (const auto& f : fills) {
    reused.FloodFill(f[0], f[1], f[2], f[3]);
    expected = freshFill(expected, f[0], f[1], f[2], f[3]);
    EXPECT_EQ(reused.Capture(0, 0, 639, 479), expected.Capture(0, 0, 639, 479)) << f[0] << ", " << f[1];
  }
  EXPECT_EQ(reused.Pixel(30, 50), 1);
  EXPECT_EQ(reused.Pixel(639, 0), 1);
}

// The reference: every pixel reachable from the start through 4-connected
// steps over pixels that are not the border colour, found one pixel at a
// time on a copy of the original picture.
std::vector<bool> ReferenceRegion(const Display& d, int x, int y, int border) {
  std::vector<bool> in(kScreenWidth * kScreenHeight, false);
  if (d.Pixel(x, y) == border) return in;
  std::vector<std::pair<int, int>> stack = {{x, y}};
  in[y * kScreenWidth + x] = true;
  while (!stack.empty()) {
    auto [px, py] = stack.back();
    stack.pop_back();
    for (auto [nx, ny] : {std::pair{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}}) {
      if (nx < 0 || nx >= kScreenWidth || ny < 0 || ny >= kScreenHeight) continue;
      if (in[ny * kScreenWidth + nx] || d.Pixel(nx, ny) == border) continue;
      in[ny * kScreenWidth + nx] = true;
      stack.push_back({nx, ny});
    }
  }
  return in;
}

TEST(Display, FloodFillPaintsExactlyTheReachableRegion) {
  // Random walls in two colours with gaps, holes and pockets that only a
  // turn back up or down reaches; the paint is now another colour, now the
  // border colour itself, now a colour already in the region.
  std::uint32_t seed = 12345;
  auto next = [&](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
  };
  for (int round = 0; round < 12; ++round) {
    Display d;
    for (int i = 0; i < 400; ++i) {
      int x = next(640), y = next(480), colour = 4 + next(2);
      if (next(2))
        d.Line(x, y, x + next(200) - 100, y, colour);
      else
        d.Line(x, y, x, y + next(200) - 100, colour);
    }
    int x = next(640), y = next(480), border = 4 + next(2);
    int paint = round % 3 == 0 ? border : round % 3 == 1 ? 9 : 9 - border;
    Display before = d;
    std::vector<bool> region = ReferenceRegion(before, x, y, border);
    d.FloodFill(x, y, paint, border);
    int wrong = 0;
    for (int py = 0; py < kScreenHeight; ++py)
      for (int px = 0; px < kScreenWidth; ++px)
        wrong += d.Pixel(px, py) != (region[py * kScreenWidth + px] ? paint : before.Pixel(px, py));
    EXPECT_EQ(wrong, 0) << "round " << round << " from " << x << ", " << y;
  }
}

TEST(Display, FilledCirclesNeverLeak) {
  for (double aspect : {1.0, 0.5, 0.83, 1.4, 2.0}) {
    for (int r = 1; r <= 20; ++r) {
      Display d;
      d.Circle(320.3, 240.0, r, 15, aspect);
      d.FloodFill(320, 240, 15, 15);
      EXPECT_EQ(d.Pixel(0, 0), 0) << "r " << r << " aspect " << aspect;
      EXPECT_EQ(d.Pixel(320, 240), 15);
      EXPECT_EQ(d.Pixel(320, 240 - r - 2), 0);
    }
  }
}

TEST(Display, ArcsRunCounterClockwiseAndNegativeAnglesAddRadii) {
  Display d;
  // A quarter from 0 (right) to pi/2 (up): the upper right only.
  d.Arc(100, 100, 10, 3, 0, std::numbers::pi / 2);
  EXPECT_EQ(d.Pixel(110, 100), 3);
  EXPECT_EQ(d.Pixel(100, 90), 3);
  EXPECT_EQ(d.Pixel(90, 100), 0);
  EXPECT_EQ(d.Pixel(100, 110), 0);
  EXPECT_EQ(d.Pixel(105, 100), 0);

  // Negative angles: a closed pie slice that a fill cannot leave.
  Display pie;
  pie.Arc(200, 200, 20, 5, -0.1, -(std::numbers::pi / 2));
  EXPECT_EQ(pie.Pixel(210, 199), 5);  // on the radius line to angle 0.1
  EXPECT_EQ(pie.Pixel(200, 190), 5);  // on the radius line to angle pi/2
  pie.FloodFill(207, 195, 5, 5);
  EXPECT_EQ(pie.Pixel(190, 210), 0);
  EXPECT_EQ(pie.Pixel(207, 195), 5);
}

}  // namespace
}  // namespace morv

namespace morv {
namespace {

TEST(Display, OnlyRealChangesCountAsNewPictures) {
  // The window backend presents only when the generation moves, so a loop
  // that redraws the same cursor bar every pass must not count as a change.
  Display d;
  d.FillBox(10, 10, 20, 20, 7);
  auto before = d.Generation();
  d.FillBox(10, 10, 20, 20, 7);
  d.Line(10, 10, 20, 20, 7);
  d.SetPixel(15, 15, 7);
  d.FloodFill(15, 15, 7, 0);  // the box itself, already colour 7
  d.Place(d.Capture(10, 10, 20, 20), 10, 10, RasterOp::kCopy);
  d.SetPalette(7, 42, 42, 42);
  EXPECT_EQ(d.Generation(), before);
  d.SetPixel(15, 15, 8);
  EXPECT_NE(d.Generation(), before);
  before = d.Generation();
  d.SetPalette(7, 40, 42, 42);
  EXPECT_NE(d.Generation(), before);
}

// A backend compares only the box the display reports as changed, so a
// pixel left out would leave the window showing an old picture. Every kind
// of drawing, clipped at the edges or not, with one or several operations
// since the generation asked about: every pixel that differs lies in the
// box, and nothing is reported when no pixel changed.
TEST(Display, TheBoxChangedHoldsEveryChangedPixel) {
  std::uint32_t seed = 7;
  auto next = [&](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
  };
  auto x = [&] { return next(700) - 30; };
  auto y = [&] { return next(540) - 30; };
  Display d;
  for (int step = 0; step < 3000; ++step) {
    Display before = d;
    std::uint64_t generation = d.Generation();
    int operations = 1 + next(3);
    for (int i = 0; i < operations; ++i) {
      int colour = next(3);  // few colours, so many operations change nothing
      switch (next(11)) {
        case 0: d.Line(x(), y(), x(), y(), colour, next(2) ? kSolid : kDotted); break;
        case 1: d.Box(x(), y(), x(), y(), colour); break;
        case 2: d.FillBox(x(), y(), x(), y(), colour); break;
        case 3: d.Circle(x(), y(), next(60), colour, 0.5 + next(3) * 0.4); break;
        case 4: d.Arc(x(), y(), next(60), colour, -0.5, -2.5); break;
        case 5: d.FloodFill(x(), y(), colour, next(3)); break;
        case 6: d.SetPixel(x(), y(), colour); break;
        case 7: {
          int left = x(), top = y();
          d.Place(d.Capture(left, top, left + next(50), top + next(50)), x(), y(), static_cast<RasterOp>(next(5)));
          break;
        }
        case 8: d.WriteText(std::string(1 + next(3), static_cast<char>('A' + next(26)))); break;
        case 9:
          if (next(20) == 0) d.Clear();
          break;
        default: d.SetPalette(next(16), next(64), 0, 0); break;
      }
    }
    int left = -1, right = -1, top = -1, bottom = -1;
    bool reported = d.ChangedSince(generation, left, right, top, bottom);
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) {
      const int row = i / kScreenWidth, column = i % kScreenWidth;
      if (d.Pixels()[i] != before.Pixels()[i]) {
        ASSERT_TRUE(reported && row >= top && row <= bottom && column >= left && column <= right)
            << "step " << step << " pixel " << column << ", " << row;
      }
    }
    if (d.Generation() == generation) {
      EXPECT_FALSE(reported) << "step " << step;
    }
  }
}

}  // namespace
}  // namespace morv
