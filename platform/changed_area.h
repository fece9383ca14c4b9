// What a backend has to show again: the copy of the frame it last showed,
// and the smallest rectangle of game pixels in which the frame differs from
// that copy. The copy holds two pixels to a byte (a palette index takes four
// bits), half the memory of the display's own frame.
#pragma once

#include <cstdint>
#include <vector>

#include "base/display.h"

namespace morv {

struct PixelArea {
  int x = 0, y = 0, w = 0, h = 0;
};

// A row of a packed frame: 640 palette indices two to a byte, the left one
// of each pair in the low four bits.
inline constexpr int kPackedRowBytes = kScreenWidth / 2;
void PackRow(const std::uint8_t* row, std::uint8_t* packed);

// now is a whole 640 x 480 frame of palette indices, shown a whole packed
// one, compared in rows top to bottom only. False when those rows are the
// same.
bool ChangedArea(const std::uint8_t* now, const std::uint8_t* shown, int top, int bottom, PixelArea& area);

class ShownFrame {
 public:
  explicit ShownFrame(const Display& display) : display_(display), shown_(kPackedRowBytes * kScreenHeight, 0) {}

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
