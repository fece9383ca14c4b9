// The 640 x 480, 16-colour display: an in-memory frame buffer of palette
// indices with the drawing primitives the game uses (lines and boxes with a
// line style, circles and arcs with aspect, a bounded flood fill, pixels,
// capture and raster-op placement of images) and the 64-level palette.
// Nothing here knows about windows; a platform backend shows the buffer.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace morv {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;

// Rounds to the nearest integer, a half to the even neighbour.
int RoundHalfEven(double value);

struct Rgb {
  std::uint8_t r, g, b;  // each 0..63
  bool operator==(const Rgb&) const = default;
};

// A captured rectangle of palette indices.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // row by row
  std::uint8_t At(int x, int y) const { return pixels[y * width + x]; }
  bool operator==(const Image&) const = default;
};

// How Place combines an image with the screen.
enum class RasterOp { kOr = 0, kAnd = 1, kInvert = 2, kCopy = 3, kXor = 4 };

inline constexpr std::uint16_t kSolid = 0xFFFF;
inline constexpr std::uint16_t kDotted = 0x5555;

class Display {
 public:
  Display();

  // All pixels 0.
  void Clear();

  void SetPalette(int entry, int r, int g, int b);
  // The standard 16-colour palette.
  void ResetPalette();
  const std::array<Rgb, 16>& Palette() const { return palette_; }

  void SetColour(int colour) { colour_ = colour & 15; }
  int Colour() const { return colour_; }

  // Lines and boxes include both corners. The style is a 16-bit pattern
  // repeated along the line, most significant bit first.
  void Line(int x1, int y1, int x2, int y2, int colour, std::uint16_t style = kSolid);
  void Box(int x1, int y1, int x2, int y2, int colour, std::uint16_t style = kSolid);
  void FillBox(int x1, int y1, int x2, int y2, int colour);

  // A circle, or an arc counter-clockwise on the screen from start to end
  // (radians from the positive x axis, up on the screen is pi/2). A negative
  // angle stands for its absolute value and adds a line from the centre to
  // that end. aspect = vertical / horizontal radius; radius is the horizontal
  // radius when aspect < 1, else the vertical one. The outline is
  // 8-connected, so a 4-connected fill bounded by its colour cannot leak.
  void Circle(double cx, double cy, double radius, int colour, double aspect = 1.0);
  void Arc(double cx, double cy, double radius, int colour, double start, double end, double aspect = 1.0);

  // Paints the 4-connected region around (x, y) up to pixels of the border
  // colour. Nothing happens when (x, y) itself has the border colour.
  void FloodFill(int x, int y, int paint, int border);
  void FloodFill(int x, int y, int paint) { FloodFill(x, y, paint, paint); }

  int Pixel(int x, int y) const;  // 0 outside the screen
  void SetPixel(int x, int y, int colour);

  // The rectangle between two corners, both included, clipped to the screen.
  Image Capture(int x1, int y1, int x2, int y2) const;
  // Places an image with its top-left corner at (x, y), clipped.
  void Place(const Image& image, int x, int y, RasterOp op);

  // The built-in font at the text cursor, 80 characters to a text row,
  // colour 15 on 0. Used only for the glyph capture at start-up.
  void WriteText(const std::string& text);

  const std::uint8_t* Pixels() const { return pixels_.data(); }
  // Changes whenever a pixel or palette entry takes a new value (drawing a
  // pixel in the colour it already has is no change), so a backend can tell
  // whether there is anything new to show.
  std::uint64_t Generation() const { return generation_; }
  // The box, columns left to right and rows top to bottom, that holds every
  // pixel changed after the given generation (it may hold unchanged pixels
  // too); false when no pixel changed since. A backend then compares only
  // that box with what it shows.
  bool ChangedSince(std::uint64_t generation, int& left, int& right, int& top, int& bottom) const;

 private:
  // Both return whether the pixel changed. Callers gather that in a local
  // and count one change per operation: bumping the member for each pixel
  // would make the compiler reload it after every byte written.
  bool Plot(int x, int y, int colour) {
    return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight && Write(pixels_[y * kScreenWidth + x], colour);
  }
  static bool Write(std::uint8_t& pixel, int colour) {
    auto value = static_cast<std::uint8_t>(colour & 15);
    if (pixel == value) return false;
    pixel = value;
    return true;
  }
  // One change, if there was one, to pixels within columns left to right
  // and rows top to bottom (clipped to the screen).
  void Changed(bool changed, int left, int right, int top, int bottom);

  std::vector<std::uint8_t> pixels_;
  std::array<Rgb, 16> palette_{};
  int colour_ = 15;
  int textColumn_ = 0;
  int textRow_ = 0;
  std::uint64_t generation_ = 0;
  // For each column and each row, the generation of the last change within
  // it.
  std::array<std::uint64_t, kScreenWidth> columnGeneration_{};
  std::array<std::uint64_t, kScreenHeight> rowGeneration_{};
  // FloodFill's working space: a bit for each pixel it has seen, all zero
  // between fills.
  std::vector<std::uint64_t> fillSeen_;
  std::vector<int> fillStack_;
};

// The palette the game draws with: the standard 16 colours with entry 4
// turned to dark gold (the metal and the bricks).
void SetGamePalette(Display& display);

}  // namespace morv
