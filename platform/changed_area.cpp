#include "platform/changed_area.h"

#include <algorithm>
#include <cstring>

namespace morv {

bool ChangedArea(const std::uint8_t* now, const std::uint8_t* shown, int top, int bottom, PixelArea& area) {
  int first = -1, last = -1, left = kScreenWidth, right = -1;
  for (int y = top; y <= bottom; ++y) {
    const std::uint8_t* a = now + y * kScreenWidth;
    const std::uint8_t* b = shown + y * kScreenWidth;
    if (std::memcmp(a, b, kScreenWidth) == 0) continue;
    if (first < 0) first = y;
    last = y;
    int x = 0;
    while (a[x] == b[x]) ++x;
    left = std::min(left, x);
    x = kScreenWidth - 1;
    while (a[x] == b[x]) --x;
    right = std::max(right, x);
  }
  if (first < 0) return false;
  area = {left, first, right - left + 1, last - first + 1};
  return true;
}

bool ShownFrame::Take(PixelArea& area, bool all) {
  int top = 0, bottom = kScreenHeight - 1;
  bool changed = all || display_.RowsChangedSince(generation_, top, bottom);
  generation_ = display_.Generation();
  if (!changed) return false;
  const std::uint8_t* now = display_.Pixels();
  if (all)
    area = {0, 0, kScreenWidth, kScreenHeight};
  else if (!ChangedArea(now, shown_.data(), top, bottom, area))
    return false;
  // Rows outside the band are the same as when they were last taken.
  std::copy(now + top * kScreenWidth, now + (bottom + 1) * kScreenWidth, shown_.begin() + top * kScreenWidth);
  return true;
}

}  // namespace morv
