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
  };
  const std::vector<std::uint8_t> shown(kScreenWidth * kScreenHeight, 1);
  for (const Case& c : cases) {
    std::vector<std::uint8_t> now = shown;
    for (auto [x, y] : c.changed) now[y * kScreenWidth + x] = 2;
    PixelArea area;
    ASSERT_TRUE(ChangedArea(now.data(), shown.data(), area));
    EXPECT_EQ(area.x, c.expected.x);
    EXPECT_EQ(area.y, c.expected.y);
    EXPECT_EQ(area.w, c.expected.w);
    EXPECT_EQ(area.h, c.expected.h);
  }
  PixelArea untouched{1, 2, 3, 4};
  EXPECT_FALSE(ChangedArea(shown.data(), shown.data(), untouched));
  EXPECT_EQ(untouched.w, 3) << "left as it was when nothing changed";
}

}  // namespace
}  // namespace morv
