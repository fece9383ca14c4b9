#include "base/sine.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace morv {

namespace {

// sin(x + y) for |x + y| <= pi/4, y the small tail of a reduced angle (0
// for an angle that needed no reduction): x + x^3 (S1 + x^2 S2 + ... +
// x^10 S6).
double KernelSine(double x, double y, bool reduced) {
  constexpr double S1 = -1.66666666666666324348e-01, S2 = 8.33333333332248946124e-03, S3 = -1.98412698298579493134e-04,
                   S4 = 2.75573137070700676789e-06, S5 = -2.50507602534068634195e-08, S6 = 1.58969099521155010221e-10;
  double z = x * x, w = z * z;
  double r = S2 + z * (S3 + z * S4) + z * w * (S5 + z * S6);
  double v = z * x;
  if (!reduced) return x + v * (S1 + z * r);
  return x - ((z * (0.5 * y - v * r) - y) - v * S1);
}

// cos(x + y) for |x + y| <= pi/4: 1 - x^2/2 + x^4 (C1 + ... + x^10 C6),
// with 1 - x^2/2 summed so that its rounding error is kept.
double KernelCosine(double x, double y) {
  constexpr double C1 = 4.16666666666666019037e-02, C2 = -1.38888888888741095749e-03, C3 = 2.48015872894767294178e-05,
                   C4 = -2.75573143513906633035e-07, C5 = 2.08757232129817482790e-09, C6 = -1.13596475577881948265e-11;
  double z = x * x, w = z * z;
  double r = z * (C1 + z * (C2 + z * C3)) + w * w * (C4 + z * (C5 + z * C6));
  double hz = 0.5 * z;
  w = 1.0 - hz;
  return w + (((1.0 - w) - hz) + (z * r - x * y));
}

// The bits through memcpy: the browser build's C++ library has no
// std::bit_cast.
int Exponent(double x) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  return static_cast<int>((bits >> 52) & 0x7ff);
}

// angle = n pi/2 + y0 + y1 with |y0 + y1| <= pi/4 (a little more at the
// edges, which the kernels allow); returns n. pi/2 is taken in three parts
// of 33 bits with their tails, so n times a part is exact; a second and a
// third part are subtracted only when the first left too few bits (the
// angle is close to a multiple of pi/2).
int ReduceByHalfPi(double angle, double& y0, double& y1) {
  constexpr double kTwoOverPi = 6.36619772367581382433e-01;
  constexpr double kPart1 = 1.57079632673412561417e+00, kTail1 = 6.07710050650619224932e-11;
  constexpr double kPart2 = 6.07710050630396597660e-11, kTail2 = 2.02226624879595063154e-21;
  constexpr double kPart3 = 2.02226624871116645580e-21, kTail3 = 8.47842766036889956997e-32;
  // Rounds to the nearest whole number: at 1.5 x 2^52 a double has no
  // fraction left.
  constexpr double kToInteger = 1.5 / 2.22044604925031308085e-16;
  double n = angle * kTwoOverPi + kToInteger - kToInteger;
  double r = angle - n * kPart1, w = n * kTail1;
  y0 = r - w;
  int exponent = Exponent(angle);
  if (exponent - Exponent(y0) > 16) {
    double t = r;
    w = n * kPart2;
    r = t - w;
    w = n * kTail2 - ((t - r) - w);
    y0 = r - w;
    if (exponent - Exponent(y0) > 49) {
      t = r;
      w = n * kPart3;
      r = t - w;
      w = n * kTail3 - ((t - r) - w);
      y0 = r - w;
    }
  }
  y1 = (r - y0) - w;
  return static_cast<int>(n);
}

}  // namespace

void SineCosine(double angle, double& sine, double& cosine) {
  double size = std::fabs(angle);
  if (!(size < 1e6)) {
    sine = std::sin(angle);
    cosine = std::cos(angle);
    return;
  }
  if (size < 0x1p-27) {
    sine = angle;
    cosine = 1.0;
    return;
  }
  bool reduced = size > 0.785398163397448279;  // pi/4
  double y0 = angle, y1 = 0;
  int quadrant = reduced ? ReduceByHalfPi(angle, y0, y1) : 0;
  double s = KernelSine(y0, y1, reduced), c = KernelCosine(y0, y1);
  switch (quadrant & 3) {
    case 0: sine = s, cosine = c; break;
    case 1: sine = c, cosine = -s; break;
    case 2: sine = -s, cosine = -c; break;
    default: sine = -c, cosine = s; break;
  }
}

}  // namespace morv
