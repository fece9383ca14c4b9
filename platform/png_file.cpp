#include "platform/png_file.h"

#include <png.h>

#include <vector>

#include "platform/files.h"

namespace morv {

namespace {

void AppendToString(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void NoFlush(png_structp) {}


// The PNG bytes of the display; false when libpng fails.
bool EncodePng(const Display& display, std::string& bytes) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<png_byte> row(kScreenWidth * 3);
  if (!png || !info || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    return false;
  }
  png_set_write_fn(png, &bytes, AppendToString, NoFlush);
  png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const auto& palette = display.Palette();
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const Rgb& c = palette[display.Pixels()[y * kScreenWidth + x]];
      row[x * 3] = static_cast<png_byte>(ScaleComponent(c.r));
      row[x * 3 + 1] = static_cast<png_byte>(ScaleComponent(c.g));
      row[x * 3 + 2] = static_cast<png_byte>(ScaleComponent(c.b));
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePng(const std::string& path, const Display& display) {
  // The picture is made in memory and written as one file, like every other
  // file of the program.
  std::string bytes;
  return EncodePng(display, bytes) && WriteFile(path, bytes);
}

}  // namespace morv
