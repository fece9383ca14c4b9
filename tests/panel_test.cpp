#include "screen/panel.h"

#include <gtest/gtest.h>

namespace morv {
namespace {

TEST(DrawPanel, EdgesCornersAndFace) {
  struct Case {
    PanelStyle style;
    int topLeft, bottomRight, face;
  };
  for (const Case& c : {Case{kSunkenFrame, 8, 15, 9}, Case{kRaisedFrame, 15, 8, 9}, Case{kSunkenPanel, 8, 15, 7},
                        Case{kRaisedPanel, 15, 8, 7}, Case{kSunkenFrame4, 8, 15, 9}}) {
    Display d;
    d.FillBox(0, 0, 100, 100, 9);
    DrawPanel(d, 10, 20, 30, 40, c.style);
    EXPECT_EQ(d.Pixel(10, 30), c.topLeft) << c.style;  // left edge
    EXPECT_EQ(d.Pixel(20, 20), c.topLeft);             // top edge
    EXPECT_EQ(d.Pixel(20, 40), c.bottomRight);         // bottom edge
    EXPECT_EQ(d.Pixel(30, 30), c.bottomRight);         // right edge
    EXPECT_EQ(d.Pixel(10, 20), c.topLeft);             // top-left corner
    EXPECT_EQ(d.Pixel(30, 40), c.bottomRight);         // bottom-right corner
    EXPECT_EQ(d.Pixel(10, 40), c.bottomRight);         // bottom-left: the bottom edge wins
    EXPECT_EQ(d.Pixel(30, 20), c.topLeft);             // top-right: the top edge wins
    EXPECT_EQ(d.Pixel(11, 21), c.face);
    EXPECT_EQ(d.Pixel(29, 39), c.face);
    EXPECT_EQ(d.Pixel(31, 30), 9);
  }
}

}  // namespace
}  // namespace morv
