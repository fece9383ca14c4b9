#include "platform/changed_area.h"

#include <algorithm>
#include <cstring>

#include "base/display.h"

namespace morv {

bool ChangedArea(const std::uint8_t* now, const std::uint8_t* shown, PixelArea& area) {
  int top = -1, bottom = -1, left = kScreenWidth, right = -1;
  for (int y = 0; y < kScreenHeight; ++y) {
    const std::uint8_t* a = now + y * kScreenWidth;
    const std::uint8_t* b = shown + y * kScreenWidth;
    if (std::memcmp(a, b, kScreenWidth) == 0) continue;
    if (top < 0) top = y;
    bottom = y;
    int x = 0;
    while (a[x] == b[x]) ++x;
    left = std::min(left, x);
    x = kScreenWidth - 1;
    while (a[x] == b[x]) --x;
    right = std::max(right, x);
  }
  if (top < 0) return false;
  area = {left, top, right - left + 1, bottom - top + 1};
  return true;
}

}  // namespace morv
