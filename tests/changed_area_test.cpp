#include "platform/changed_area.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/display.h"

namespace morv {
namespace {

// The changed rectangle is the bounding box of every differing pixel, from
// a single pixel to the two far corners of the frame.
TEST(ChangedArea, IsTheBoundingBoxOfTheDifferences) {
  struct Case {
    std::vector<std::pair<int, int>> changed;  // x, y
    PixelArea expected;
  };
  const Case cases[] = {
      {{{5, 7}}, {5, 7, 1, 1}},
      {{{600, 10}, {20, 400}}, {20, 10, 581, 391}},
      {{{0, 0}, {kScreenWidth - 1, kScreenHeight - 1}}, {0, 0, kScreenWidth, kScreenHeight}},
      {{{kScreenWidth - 1, 3}, {kScreenWidth - 1, 9}}, {kScreenWidth - 1, 3, 1, 7}},
      // The shown copy keeps two pixels to a byte: either one of a pair, or
      // both, alone in their row.
      {{{4, 7}}, {4, 7, 1, 1}},
      {{{4, 7}, {5, 7}}, {4, 7, 2, 1}},
      {{{1, 3}, {kScreenWidth - 2, 3}}, {1, 3, kScreenWidth - 2, 1}},
  };
  const std::vector<std::uint8_t> before(kScreenWidth * kScreenHeight, 1);
  std::vector<std::uint8_t> shown(kPackedRowBytes * kScreenHeight);
  for (int y = 0; y < kScreenHeight; ++y) PackRow(&before[y * kScreenWidth], &shown[y * kPackedRowBytes]);
  for (const Case& c : cases) {
    std::vector<std::uint8_t> now = before;
    for (auto [x, y] : c.changed) now[y * kScreenWidth + x] = 2;
    PixelArea area;
    ASSERT_TRUE(ChangedArea(now.data(), shown.data(), 0, kScreenHeight - 1, area));
    EXPECT_EQ(area.x, c.expected.x);
    EXPECT_EQ(area.y, c.expected.y);
    EXPECT_EQ(area.w, c.expected.w);
    EXPECT_EQ(area.h, c.expected.h);
  }
  PixelArea untouched{1, 2, 3, 4};
  EXPECT_FALSE(ChangedArea(before.data(), shown.data(), 0, kScreenHeight - 1, untouched));
  EXPECT_EQ(untouched.w, 3) << "left as it was when nothing changed";
}

// The shown frame follows the display through draws that change pixels,
// draws that change nothing, and a change drawn back before it was taken;
// its copy always ends up equal to the display's pixels.
TEST(ShownFrame, TakesWhatChangedSinceTheLastTake) {
  Display display;
  ShownFrame frame(display);
  PixelArea area;
  ASSERT_TRUE(frame.Take(area, true));
  EXPECT_EQ(area.w, kScreenWidth);
  EXPECT_FALSE(frame.Pending());
  EXPECT_FALSE(frame.Take(area, false));

  display.FillBox(100, 50, 101, 62, 1);  // a cursor bar
  EXPECT_TRUE(frame.Pending());
  ASSERT_TRUE(frame.Take(area, false));
  EXPECT_EQ(area.x, 100);
  EXPECT_EQ(area.y, 50);
  EXPECT_EQ(area.w, 2);
  EXPECT_EQ(area.h, 13);

  display.FillBox(100, 50, 101, 62, 1);  // the same again: no change
  EXPECT_FALSE(frame.Pending());
  display.FillBox(100, 50, 101, 62, 7);
  display.FillBox(100, 50, 101, 62, 1);  // and back before it is shown
  EXPECT_TRUE(frame.Pending());
  EXPECT_FALSE(frame.Take(area, false));
  EXPECT_FALSE(frame.Pending());

  // Changes far apart, taken together; then hidden again.
  display.SetPixel(3, 400, 9);
  display.SetPixel(600, 20, 9);
  ASSERT_TRUE(frame.Take(area, false));
  EXPECT_EQ(area.x, 3);
  EXPECT_EQ(area.y, 20);
  EXPECT_EQ(area.w, 598);
  EXPECT_EQ(area.h, 381);
  display.FillBox(100, 50, 101, 62, 0);
  ASSERT_TRUE(frame.Take(area, false));
  EXPECT_EQ(area.y, 50);
  display.Clear();
  ASSERT_TRUE(frame.Take(area, false));
  EXPECT_EQ(area.y, 20);
  EXPECT_EQ(area.h, 381);
}

}  // namespace
}  // namespace morv
