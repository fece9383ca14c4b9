// What a backend has to show again: the smallest rectangle of game pixels
// in which the frame differs from the copy the backend last showed.
#pragma once

#include <cstdint>

namespace morv {

struct PixelArea {
  int x = 0, y = 0, w = 0, h = 0;
};

// now and shown are whole 640 x 480 frames of palette indices. False when
// they are the same.
bool ChangedArea(const std::uint8_t* now, const std::uint8_t* shown, PixelArea& area);

}  // namespace morv
