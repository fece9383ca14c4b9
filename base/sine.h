// The sine and cosine of an angle in radians, for the circles the display
// draws. The game computes them itself instead of calling the C library's
// maths library, whose sine reads some 200 KB of tables: the glyphs and the
// menu draw circles at every start, and those tables were the largest part
// of that library held in memory at the menu. The results are within an ulp
// of the library's (the polynomials are the classic minimax kernels on
// [-pi/4, pi/4], after reducing the angle by multiples of pi/2 carried to
// 118 bits and more), so the circles' pixels are the same.
#pragma once

namespace morv {

// For |angle| below a million; beyond, and for NaN, the library's.
void SineCosine(double angle, double& sine, double& cosine);

}  // namespace morv
