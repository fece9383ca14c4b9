#include "image_compare.h"

#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "base/png_file.h"

namespace morv::test {

namespace {

namespace fs = std::filesystem;

fs::path GoldenPath(const std::string& name, const std::string& suffix) {
  return fs::path(MORVANTILE_TEST_SOURCE) / "golden" / (name + suffix);
}

// The picture's pixels as indices of the game palette; -1 for a colour that
// is not in it. Nothing when the file is no 640 x 480 PNG.
std::optional<std::vector<int>> ReadIndices(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  bool ok = image.width == kScreenWidth && image.height == kScreenHeight &&
            png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr);
  png_image_free(&image);
  if (!ok) return std::nullopt;

  Display palette;
  SetGamePalette(palette);
  std::vector<int> indices(kScreenWidth * kScreenHeight, -1);
  for (size_t i = 0; i < indices.size(); ++i)
    for (int n = 0; n < 16; ++n) {
      const Rgb& c = palette.Palette()[n];
      if (rgb[3 * i] == ScaleComponent(c.r) && rgb[3 * i + 1] == ScaleComponent(c.g) &&
          rgb[3 * i + 2] == ScaleComponent(c.b)) {
        indices[i] = n;
        break;
      }
    }
  return indices;
}

}  // namespace

::testing::AssertionResult PngMatchesPicture(const std::string& pngPath, const std::string& referencePath) {
  fs::path reference = referencePath;
  fs::path actual = fs::path(referencePath).replace_extension(".actual.png");
  auto seen = ReadIndices(pngPath);
  if (!seen) return ::testing::AssertionFailure() << pngPath << " is no readable 640 x 480 picture";
  if (!fs::exists(reference)) {
    fs::create_directories(reference.parent_path());
    fs::copy_file(pngPath, reference, fs::copy_options::overwrite_existing);
    return ::testing::AssertionFailure() << "no reference picture; wrote the candidate " << reference
                                         << ": check it and commit it";
  }
  auto expected = ReadIndices(reference.string());
  if (!expected) return ::testing::AssertionFailure() << reference << " is no readable 640 x 480 picture";
  int differing = 0, first = -1;
  for (size_t i = 0; i < seen->size(); ++i)
    if ((*seen)[i] != (*expected)[i]) {
      if (first < 0) first = static_cast<int>(i);
      ++differing;
    }
  if (differing == 0) {
    fs::remove(actual);
    return ::testing::AssertionSuccess();
  }
  fs::copy_file(pngPath, actual, fs::copy_options::overwrite_existing);
  return ::testing::AssertionFailure() << differing << " pixels differ from " << reference << ", the first at ("
                                       << first % kScreenWidth << ", " << first / kScreenWidth << ")"
                                       << "; the picture seen is " << actual;
}

::testing::AssertionResult PngMatchesGolden(const std::string& pngPath, const std::string& name) {
  return PngMatchesPicture(pngPath, GoldenPath(name, ".png").string());
}

::testing::AssertionResult MatchesGolden(const Display& display, const std::string& name) {
  fs::path scratch =
      fs::temp_directory_path() / ("morvantile-golden-" + std::to_string(getpid()) + "-" + name + ".png");
  if (!WritePng(scratch.string(), display)) return ::testing::AssertionFailure() << "cannot write " << scratch;
  auto result = PngMatchesGolden(scratch.string(), name);
  fs::remove(scratch);
  return result;
}

}  // namespace morv::test
