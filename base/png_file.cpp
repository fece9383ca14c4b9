#include "base/png_file.h"

#include <png.h>

#include <vector>

#include "base/files.h"

namespace morv {

namespace {

void AppendToString(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void NoFlush(png_structp) {}

// The PNG bytes of an RGB picture; false when libpng fails.
bool EncodePng(int width, int height, const std::string& rgb, std::string& bytes) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    return false;
  }
  png_set_write_fn(png, &bytes, AppendToString, NoFlush);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, reinterpret_cast<png_const_bytep>(rgb.data()) + static_cast<std::size_t>(y) * width * 3);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WriteRgbPng(const std::string& path, int width, int height, const std::string& rgb) {
  // The picture is made in memory and written as one file, like every other
  // file of the program.
  std::string bytes;
  return rgb.size() == static_cast<std::size_t>(width) * height * 3 && EncodePng(width, height, rgb, bytes) &&
         WriteFile(path, bytes);
}

std::string ScreenPng(const Display& display) {
  std::string rgb;
  rgb.reserve(kScreenWidth * kScreenHeight * 3);
  const auto& palette = display.Palette();
  for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) {
    const Rgb& c = palette[display.Pixels()[i]];
    for (int component : {c.r, c.g, c.b}) rgb += static_cast<char>(ScaleComponent(component));
  }
  std::string bytes;
  return EncodePng(kScreenWidth, kScreenHeight, rgb, bytes) ? bytes : "";
}

bool WritePng(const std::string& path, const Display& display) {
  std::string bytes = ScreenPng(display);
  return !bytes.empty() && WriteFile(path, bytes);
}

}  // namespace morv
