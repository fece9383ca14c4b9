#include "platform/changed_area.h"

#include <algorithm>
#include <cstring>

namespace morv {

void PackRow(const std::uint8_t* row, std::uint8_t* packed) {
  for (int i = 0; i < kPackedRowBytes; ++i)
    packed[i] = static_cast<std::uint8_t>((row[2 * i] & 15) | (row[2 * i + 1] & 15) << 4);
}

bool ChangedArea(const std::uint8_t* now, const std::uint8_t* shown, int top, int bottom, PixelArea& area) {
  int first = -1, last = -1, left = kScreenWidth, right = -1;
  std::uint8_t a[kPackedRowBytes];
  for (int y = top; y <= bottom; ++y) {
    PackRow(now + y * kScreenWidth, a);
    const std::uint8_t* b = shown + y * kPackedRowBytes;
    if (std::memcmp(a, b, kPackedRowBytes) == 0) continue;
    if (first < 0) first = y;
    last = y;
    // The first and last bytes that differ, then the pixel of each pair.
    int i = 0;
    while (a[i] == b[i]) ++i;
    left = std::min(left, 2 * i + ((a[i] ^ b[i]) & 15 ? 0 : 1));
    i = kPackedRowBytes - 1;
    while (a[i] == b[i]) --i;
    right = std::max(right, 2 * i + ((a[i] ^ b[i]) >> 4 ? 1 : 0));
  }
  if (first < 0) return false;
  area = {left, first, right - left + 1, last - first + 1};
  return true;
}

bool ShownFrame::Take(PixelArea& area, bool all) {
  int left, right, top = 0, bottom = kScreenHeight - 1;
  bool changed = all || display_.ChangedSince(generation_, left, right, top, bottom);
  generation_ = display_.Generation();
  if (!changed) return false;
  const std::uint8_t* now = display_.Pixels();
  if (all)
    area = {0, 0, kScreenWidth, kScreenHeight};
  else if (!ChangedArea(now, shown_.data(), top, bottom, area))
    return false;
  // Rows outside the band are the same as when they were last taken.
  for (int y = top; y <= bottom; ++y) PackRow(now + y * kScreenWidth, shown_.data() + y * kPackedRowBytes);
  return true;
}

}  // namespace morv
