// Feeds arbitrary text to the text level reader and checks what the level
// tool and the tests rely on: a refused text names its problem in printable
// characters only and leaves the level exactly as it was; an accepted one gives a level within the
// level's ranges, with its brick border, that the text writer and the world
// file writer both turn back into the same level.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/level_checks.h"
#include "world/text_level.h"
#include "world/world_file.h"

using namespace morv;
using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const Level before = fuzz::Marked();
  Level level = before;
  std::string error;
  if (!ParseTextLevel(text, level, error)) {
    Check(level == before, "level unchanged on failure");
    Check(error.rfind("line ", 0) == 0, "a refusal names its line");
    for (char c : error) Check(c >= 32 && c < 127, "the message holds only printable characters");
    return 0;
  }
  Check(fuzz::InRange(level), "parsed level within its ranges");
  for (int x = 1; x <= kGridWidth; ++x)
    Check(level.At(x, 1) == 'W' && level.At(x, kGridHeight) == 'W', "border row of brick");
  for (int y = 1; y <= kGridHeight; ++y)
    Check(level.At(1, y) == 'W' && level.At(kGridWidth, y) == 'W', "border column of brick");

  Level again = before;
  Check(ParseTextLevel(FormatTextLevel(level), again, error), "written text level parses");
  Check(again == level, "written text level parses to the same level");

  Level loaded = level;
  std::vector<std::uint8_t> bytes = EncodeWorld(level, size > 0 ? data[0] : 0);
  Check(DecodeWorld(bytes, loaded) == kLoaded, "its world file loads");
  Check(loaded == level, "its world file loads to the same level");
  return 0;
}
