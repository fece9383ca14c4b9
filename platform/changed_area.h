// What a backend has to show again: the copy of the frame it last showed,
// and the smallest rectangle of game pixels in which the frame differs from
// that copy.
#pragma once

#include <cstdint>
#include <vector>

#include "base/display.h"

namespace morv {

struct PixelArea {
  int x = 0, y = 0, w = 0, h = 0;
};

// now and shown are whole 640 x 480 frames of palette indices, compared in
// rows top to bottom only. False when those rows are the same.
bool ChangedArea(const std::uint8_t* now, const std::uint8_t* shown, int top, int bottom, PixelArea& area);

class ShownFrame {
 public:
  explicit ShownFrame(const Display& display) : display_(display), shown_(kScreenWidth * kScreenHeight, 0) {}

  // The display has changed since the last Take.
  bool Pending() const { return display_.Generation() != generation_; }
  // Takes the display's frame as shown. area is where it differs from the
  // frame taken before, or the whole frame when all is set; false when
  // nothing differs. Only the rows the display changed are compared, so a
  // blinking cursor costs a few rows, not the whole frame.
  bool Take(PixelArea& area, bool all);

 private:
  const Display& display_;
  std::uint64_t generation_ = 0;
  std::vector<std::uint8_t> shown_;
};

}  // namespace morv
