#include "base/sine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "base/display.h"

namespace morv {
namespace {

// How many doubles lie between a and b.
std::int64_t UlpsApart(double a, double b) {
  auto ordered = [](double v) {
    auto bits = std::bit_cast<std::int64_t>(v);
    return bits < 0 ? std::numeric_limits<std::int64_t>::min() - bits : bits;
  };
  std::int64_t d = ordered(a) - ordered(b);
  return d < 0 ? -d : d;
}

// Against the C library's sine and cosine: a fine grid over the angles the
// circles use and far beyond, and the doubles right around each multiple of
// pi/4, where the reduction loses the most bits and the kernels meet.
TEST(SineCosine, WithinAnUlpOfTheLibrary) {
  auto check = [](double angle) {
    double sine, cosine;
    SineCosine(angle, sine, cosine);
    ASSERT_LE(UlpsApart(sine, std::sin(angle)), 1) << angle;
    ASSERT_LE(UlpsApart(cosine, std::cos(angle)), 1) << angle;
  };
  for (int i = -2000000; i <= 2000000; ++i) check(i * 1e-5);
  for (int i = -3000; i <= 3000; ++i) check(i * 333.3331);
  for (int k = -64; k <= 64; ++k) {
    double angle = k * std::numbers::pi / 4;
    for (int step = 0; step < 40; ++step) {
      check(angle);
      check(-angle);
      angle = std::nextafter(angle, 1e9);
    }
  }
  for (double angle : {0.0, -0.0, 1e-30, -1e-9, 0x1p-27, 999999.0, 2e6, 1e300}) check(angle);
}

// What the display draws with them: every point of circles and arcs of
// the sizes the game uses and larger, on whole and half pixels, plain and
// squashed, rounds to the same pixel as with the library's.
TEST(SineCosine, CirclePointsAsWithTheLibrary) {
  const double kPi = std::numbers::pi;
  const double spans[][2] = {{0, 2 * kPi}, {0, kPi / 2}, {kPi, 3 * kPi / 2}, {3 * kPi / 2 - 0.7, 3 * kPi / 2 + 0.7}};
  for (double radius = 0.5; radius <= 60; radius += 0.5)
    for (double centre : {7.0, 7.5, 100.0, 320.5})
      for (double aspect : {1.0, 0.5, 2.0})
        for (const auto& span : spans) {
          double rx = aspect < 1 ? radius : radius / aspect, ry = aspect < 1 ? radius * aspect : radius;
          int steps = std::max(8, static_cast<int>(std::ceil((span[1] - span[0]) * std::max(rx, ry) * 2)));
          for (int i = 0; i <= steps; ++i) {
            double angle = span[0] + (span[1] - span[0]) * i / steps, sine, cosine;
            SineCosine(angle, sine, cosine);
            ASSERT_EQ(RoundHalfEven(centre + rx * cosine), RoundHalfEven(centre + rx * std::cos(angle))) << angle;
            ASSERT_EQ(RoundHalfEven(centre - ry * sine), RoundHalfEven(centre - ry * std::sin(angle))) << angle;
          }
        }
}

}  // namespace
}  // namespace morv
