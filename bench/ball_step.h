// The sequence both pace benchmarks play: one horizontal step of the ball,
// 34 frames of (place the ball image with XOR, poll the keyboard, Delay
// 0.011 s, XOR it away again), as a run draws it.
#pragma once

#include "screen/screen.h"

namespace morv::bench {

// A blue screen and a 9 x 9 white ball image.
inline Image SetUpBall(Display& display) {
  display.FillBox(0, 0, 639, 479, 1);
  display.FillBox(100, 100, 108, 108, 15);
  Image ball = display.Capture(100, 100, 108, 108);
  display.FillBox(100, 100, 108, 108, 1);
  return ball;
}

inline void BallStep(Screen& screen, const Image& ball, int step) {
  for (int frame = 0; frame < 34; ++frame) {
    int x = 32 + (step * 34 + frame) % 600;
    screen.display.Place(ball, x, 240, RasterOp::kXor);
    screen.PollKey();
    screen.Delay(0.011f);
    screen.display.Place(ball, x, 240, RasterOp::kXor);
  }
}

}  // namespace morv::bench
