#include "base/display.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/font8x16.h"
#include "base/sine.h"

namespace morv {

int RoundHalfEven(double value) {
  double floor = std::floor(value);
  double diff = value - floor;
  if (diff > 0.5) return static_cast<int>(floor) + 1;
  if (diff < 0.5) return static_cast<int>(floor);
  long long f = static_cast<long long>(floor);
  return static_cast<int>(f % 2 == 0 ? f : f + 1);
}

Display::Display() : pixels_(kScreenWidth * kScreenHeight, 0) { ResetPalette(); }

void Display::Clear() {
  bool changed = std::any_of(pixels_.begin(), pixels_.end(), [](std::uint8_t pixel) { return pixel != 0; });
  if (changed) std::fill(pixels_.begin(), pixels_.end(), 0);
  Changed(changed, 0, kScreenWidth - 1, 0, kScreenHeight - 1);
  textColumn_ = textRow_ = 0;
}

void Display::SetPalette(int entry, int r, int g, int b) {
  Rgb value{static_cast<std::uint8_t>(r & 63), static_cast<std::uint8_t>(g & 63), static_cast<std::uint8_t>(b & 63)};
  if (palette_[entry & 15] == value) return;
  palette_[entry & 15] = value;
  ++generation_;
}

void Display::ResetPalette() {
  // The standard 16 colours on the 0..63 scale.
  static constexpr Rgb kStandard[16] = {
      {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
      {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  for (int n = 0; n < 16; ++n) SetPalette(n, kStandard[n].r, kStandard[n].g, kStandard[n].b);
}

void Display::Line(int x1, int y1, int x2, int y2, int colour, std::uint16_t style) {
  // Bresenham, walking from the first point to the second; the style's bits
  // are used in turn from the most significant one.
  int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  int bit = 15;
  const int left = std::min(x1, x2), right = std::max(x1, x2);
  const int top = std::min(y1, y2), bottom = std::max(y1, y2);
  bool changed = false;
  for (;;) {
    if (style & (1u << bit)) changed |= Plot(x1, y1, colour);
    bit = (bit + 15) % 16;
    if (x1 == x2 && y1 == y2) break;
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
  Changed(changed, left, right, top, bottom);
}

void Display::Box(int x1, int y1, int x2, int y2, int colour, std::uint16_t style) {
  Line(x1, y1, x2, y1, colour, style);
  Line(x2, y1, x2, y2, colour, style);
  Line(x2, y2, x1, y2, colour, style);
  Line(x1, y2, x1, y1, colour, style);
}

void Display::FillBox(int x1, int y1, int x2, int y2, int colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, kScreenWidth - 1);
  y2 = std::min(y2, kScreenHeight - 1);
  auto value = static_cast<std::uint8_t>(colour & 15);
  // One change for the band of rows that changed, not one a row: each
  // change marks its columns too.
  int top = -1, bottom = -1;
  for (int y = y1; y <= y2; ++y) {
    std::uint8_t* row = pixels_.data() + y * kScreenWidth;
    if (std::all_of(row + x1, row + x2 + 1, [value](std::uint8_t p) { return p == value; })) continue;
    std::fill(row + x1, row + x2 + 1, value);
    if (top < 0) top = y;
    bottom = y;
  }
  Changed(top >= 0, x1, x2, top, bottom);
}

void Display::Circle(double cx, double cy, double radius, int colour, double aspect) {
  Arc(cx, cy, radius, colour, 0.0, 2 * std::numbers::pi, aspect);
}

void Display::Arc(double cx, double cy, double radius, int colour, double start, double end, double aspect) {
  const double kTwoPi = 2 * std::numbers::pi;
  bool startLine = start < 0, endLine = end < 0;
  start = std::fabs(start);
  end = std::fabs(end);
  if (end < start) end += kTwoPi;
  double rx = aspect < 1 ? radius : radius / aspect;
  double ry = aspect < 1 ? radius * aspect : radius;

  auto point = [&](double angle) {
    double sine, cosine;
    SineCosine(angle, sine, cosine);
    // Up on the screen is the positive angle direction.
    return std::pair{RoundHalfEven(cx + rx * cosine), RoundHalfEven(cy - ry * sine)};
  };
  // Enough points that neighbours are at most about a pixel apart; joining
  // them with lines keeps the outline 8-connected and closed.
  int steps = std::max(8, static_cast<int>(std::ceil((end - start) * std::max(rx, ry) * 2)));
  auto [px, py] = point(start);
  Changed(Plot(px, py, colour), px, px, py, py);
  for (int i = 1; i <= steps; ++i) {
    auto [nx, ny] = point(start + (end - start) * i / steps);
    if (nx != px || ny != py) Line(px, py, nx, ny, colour);
    px = nx;
    py = ny;
  }
  int ox = RoundHalfEven(cx), oy = RoundHalfEven(cy);
  if (startLine) {
    auto [sx, sy] = point(start);
    Line(ox, oy, sx, sy, colour);
  }
  if (endLine) Line(ox, oy, px, py, colour);
}

void Display::FloodFill(int x, int y, int paint, int border) {
  if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return;
  border &= 15;
  if (Pixel(x, y) == border) return;
  // The seen marks (one bit a pixel: 38 KB, not another frame's 300) and
  // the stack are kept between fills: a tile's fill touches a few dozen
  // pixels, and clearing a full-screen buffer for each would cost far more
  // than the fill. Only the box around what was seen is cleared afterwards.
  if (fillSeen_.empty()) fillSeen_.assign((pixels_.size() + 63) / 64, 0);
  auto seen = [&](int i) { return (fillSeen_[i >> 6] >> (i & 63)) & 1; };
  auto open = [&](int i) { return !seen(i) && pixels_[i] != border; };
  int left = x, right = x, top = y, bottom = y;
  bool changed = false;
  // Span by span: a seed grows left and right to the whole run of open
  // pixels in its row, which is painted at once, and each run of open
  // pixels just above and below it becomes a seed. The region is the same
  // 4-connected one that a pixel-by-pixel fill finds, at a fraction of the
  // cost for the large areas (a whole screen) that the menu fills.
  fillStack_.assign(1, y * kScreenWidth + x);
  while (!fillStack_.empty()) {
    int at = fillStack_.back();
    fillStack_.pop_back();
    if (!open(at)) continue;
    int row = at / kScreenWidth, first = at, last = at;
    int rowStart = row * kScreenWidth, rowEnd = rowStart + kScreenWidth - 1;
    while (first > rowStart && open(first - 1)) --first;
    while (last < rowEnd && open(last + 1)) ++last;
    for (int i = first; i <= last; ++i) {
      fillSeen_[i >> 6] |= std::uint64_t{1} << (i & 63);
      changed |= Write(pixels_[i], paint);
    }
    left = std::min(left, first - rowStart);
    right = std::max(right, last - rowStart);
    top = std::min(top, row);
    bottom = std::max(bottom, row);
    for (int next : {row - 1, row + 1}) {
      if (next < 0 || next >= kScreenHeight) continue;
      int offset = (next - row) * kScreenWidth;
      for (int i = first; i <= last; ++i)
        if (open(i + offset) && (i == first || !open(i + offset - 1))) fillStack_.push_back(i + offset);
    }
  }
  // Every marked pixel was painted: the painted box holds all the marks.
  // Its rows are cleared word by word; the other bits of those words are
  // clear already.
  for (int row = top; row <= bottom; ++row)
    std::fill(fillSeen_.begin() + ((row * kScreenWidth + left) >> 6),
              fillSeen_.begin() + ((row * kScreenWidth + right) >> 6) + 1, 0);
  Changed(changed, left, right, top, bottom);
}

void Display::Changed(bool changed, int left, int right, int top, int bottom) {
  if (!changed) return;
  ++generation_;
  left = std::max(left, 0);
  right = std::min(right, kScreenWidth - 1);
  top = std::max(top, 0);
  bottom = std::min(bottom, kScreenHeight - 1);
  for (int x = left; x <= right; ++x) columnGeneration_[x] = generation_;
  for (int y = top; y <= bottom; ++y) rowGeneration_[y] = generation_;
}

namespace {

// The first and last entries newer than generation; false when there is none.
template <std::size_t N>
bool NewerBand(const std::array<std::uint64_t, N>& generations, std::uint64_t generation, int& first, int& last) {
  first = 0;
  while (first < static_cast<int>(N) && generations[first] <= generation) ++first;
  if (first == static_cast<int>(N)) return false;
  last = static_cast<int>(N) - 1;
  while (generations[last] <= generation) --last;
  return true;
}

}  // namespace

bool Display::ChangedSince(std::uint64_t generation, int& left, int& right, int& top, int& bottom) const {
  return generation_ != generation && NewerBand(rowGeneration_, generation, top, bottom) &&
         NewerBand(columnGeneration_, generation, left, right);
}

int Display::Pixel(int x, int y) const {
  if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return 0;
  return pixels_[y * kScreenWidth + x];
}

void Display::SetPixel(int x, int y, int colour) { Changed(Plot(x, y, colour), x, x, y, y); }

Image Display::Capture(int x1, int y1, int x2, int y2) const {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  Image image;
  image.width = x2 - x1 + 1;
  image.height = y2 - y1 + 1;
  image.pixels.reserve(image.width * image.height);
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) image.pixels.push_back(static_cast<std::uint8_t>(Pixel(x, y)));
  return image;
}

void Display::Place(const Image& image, int x, int y, RasterOp op) {
  bool changed = false;
  for (int j = 0; j < image.height; ++j) {
    int sy = y + j;
    if (sy < 0 || sy >= kScreenHeight) continue;
    for (int i = 0; i < image.width; ++i) {
      int sx = x + i;
      if (sx < 0 || sx >= kScreenWidth) continue;
      std::uint8_t& target = pixels_[sy * kScreenWidth + sx];
      int source = image.At(i, j);
      switch (op) {
        case RasterOp::kOr: changed |= Write(target, target | source); break;
        case RasterOp::kAnd: changed |= Write(target, target & source); break;
        case RasterOp::kInvert: changed |= Write(target, 15 - source); break;
        case RasterOp::kCopy: changed |= Write(target, source); break;
        case RasterOp::kXor: changed |= Write(target, target ^ source); break;
      }
    }
  }
  Changed(changed, x, x + image.width - 1, y, y + image.height - 1);
}

void Display::WriteText(const std::string& text) {
  for (unsigned char c : text) {
    int x0 = textColumn_ * 8, y0 = textRow_ * 16;
    FillBox(x0, y0, x0 + 7, y0 + 15, 0);
    if (c >= kFontFirstCode && c < kFontFirstCode + kFontGlyphCount) {
      const std::uint8_t* rows = kFont8x16[c - kFontFirstCode];
      for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 8; ++i)
          if (rows[j] & (0x80 >> i)) Changed(Plot(x0 + i, y0 + j, 15), x0 + i, x0 + i, y0 + j, y0 + j);
    }
    if (++textColumn_ == 80) {
      textColumn_ = 0;
      ++textRow_;
    }
  }
}

void SetGamePalette(Display& display) {
  display.ResetPalette();
  display.SetPalette(4, 48, 37, 0);
}

}  // namespace morv
