#include "platform/png_file.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace morv {

bool WritePng(const std::string& path, const Display& display) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = png && info;
  std::vector<png_byte> row(kScreenWidth * 3);
  if (ok && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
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
  } else {
    ok = false;
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  if (std::fclose(file) != 0) ok = false;
  return ok;
}

}  // namespace morv
