// Feeds arbitrary bytes to the world file reader (built to let a wrong
// checksum pass, so the fuzzer reaches every later check) and checks what
// the rest of the game relies on: the border is never written, a refused
// file leaves the level exactly as it was, and an accepted file gives a
// level within the level's ranges that the writer turns back into the same
// level.
#include <cstdint>
#include <vector>

#include "fuzz/level_checks.h"
#include "world/world_file.h"

using namespace morv;
using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  const Level before = fuzz::Marked();
  Level level = before;
  LoadResult result = DecodeWorld(bytes, level);
  Check(result == kLoaded || result == kWrongSize || result == kCorrupted || result == kNeedsNewerVersion,
        "result code");
  for (int x = 1; x <= kGridWidth; ++x)
    Check(level.At(x, 1) == '#' && level.At(x, kGridHeight) == '#', "border row untouched");
  for (int y = 1; y <= kGridHeight; ++y)
    Check(level.At(1, y) == '#' && level.At(kGridWidth, y) == '#', "border column untouched");
  if (result != kLoaded) {
    Check(level == before, "level unchanged on failure");
    return 0;
  }
  Check(fuzz::InRange(level), "loaded level within its ranges");
  std::uint8_t seed = size > 4 ? data[4] : 0;
  std::vector<std::uint8_t> again = EncodeWorld(level, seed);
  Check(again.size() >= world_format::kMinSize && again.size() <= world_format::kMaxSize, "re-encoded size");
  // Every file the writer makes loads again (the emptiest levels are
  // padded to the smallest size the reader takes), to the same level.
  Level reloaded = before;
  Check(DecodeWorld(again, reloaded) == kLoaded, "re-encoded level loads");
  Check(reloaded == level, "re-encoded level loads to the same level");
  return 0;
}
