#include "base/png_file.h"

#include <dlfcn.h>
#include <png.h>

#include <csetjmp>
#include <vector>

#include "base/files.h"

namespace morv {

namespace {

// libpng (and zlib behind it) is loaded when the first PNG is made, not at
// start: nothing at start writes one, and the two libraries mapped from
// the start cost the window about 0.2 MB at its menu.
struct PngLibrary {
  decltype(&png_create_write_struct) createWriteStruct;
  decltype(&png_create_info_struct) createInfoStruct;
  decltype(&png_destroy_write_struct) destroyWriteStruct;
  decltype(&png_set_longjmp_fn) setLongjmpFn;
  decltype(&png_get_io_ptr) getIoPtr;
  decltype(&png_set_write_fn) setWriteFn;
  decltype(&png_set_IHDR) setIhdr;
  decltype(&png_write_info) writeInfo;
  decltype(&png_write_row) writeRow;
  decltype(&png_write_end) writeEnd;
};

#define MORV_STRING(x) #x
#define MORV_SONAME(dll, so) "libpng" MORV_STRING(dll) ".so." MORV_STRING(so)

// The library the headers belong to, or null when it cannot be loaded.
const PngLibrary* Png() {
  static const PngLibrary* const library = []() -> const PngLibrary* {
    void* handle = dlopen(MORV_SONAME(PNG_LIBPNG_VER_DLLNUM, PNG_LIBPNG_VER_SONUM), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return nullptr;
    static PngLibrary png;
    bool found = true;
    auto find = [&](auto& function, const char* name) {
      function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
      found = found && function;
    };
    find(png.createWriteStruct, "png_create_write_struct");
    find(png.createInfoStruct, "png_create_info_struct");
    find(png.destroyWriteStruct, "png_destroy_write_struct");
    find(png.setLongjmpFn, "png_set_longjmp_fn");
    find(png.getIoPtr, "png_get_io_ptr");
    find(png.setWriteFn, "png_set_write_fn");
    find(png.setIhdr, "png_set_IHDR");
    find(png.writeInfo, "png_write_info");
    find(png.writeRow, "png_write_row");
    find(png.writeEnd, "png_write_end");
    return found ? &png : nullptr;
  }();
  return library;
}

void AppendToString(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(Png()->getIoPtr(png))->append(reinterpret_cast<const char*>(data), length);
}

void NoFlush(png_structp) {}

// The PNG bytes of an RGB picture; false when libpng is missing or fails.
bool EncodePng(int width, int height, const std::string& rgb, std::string& bytes) {
  const PngLibrary* lib = Png();
  if (!lib) return false;
  png_structp png = lib->createWriteStruct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? lib->createInfoStruct(png) : nullptr;
  if (!png || !info || setjmp(*lib->setLongjmpFn(png, std::longjmp, sizeof(std::jmp_buf))) != 0) {
    lib->destroyWriteStruct(png ? &png : nullptr, info ? &info : nullptr);
    return false;
  }
  lib->setWriteFn(png, &bytes, AppendToString, NoFlush);
  lib->setIhdr(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  lib->writeInfo(png, info);
  for (int y = 0; y < height; ++y)
    lib->writeRow(png, reinterpret_cast<png_const_bytep>(rgb.data()) + static_cast<std::size_t>(y) * width * 3);
  lib->writeEnd(png, nullptr);
  lib->destroyWriteStruct(&png, &info);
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
