// Feeds arbitrary bytes to the world file reader (built to let a wrong
// checksum pass, so the fuzzer reaches every later check) and checks what
// the rest of the game relies on: the border is never written, a refused
// file leaves the level exactly as it was, and an accepted file gives a
// level within the level's ranges that the writer turns back into the same
// level.
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <vector>

#include "world/world_file.h"

namespace {

using namespace morv;

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

// A level that a reader could not produce by accident: the border is "#",
// so any write to it shows.
Level Marked() {
  Level level;
  for (int x = 1; x <= kGridWidth; ++x) level.Set(x, 1, '#'), level.Set(x, kGridHeight, '#');
  for (int y = 1; y <= kGridHeight; ++y) level.Set(1, y, '#'), level.Set(kGridWidth, y, '#');
  level.Set(9, 9, 'B');
  level.title = "before";
  return level;
}

bool InRange(const Level& level) {
  for (int y = kInteriorTop; y <= kInteriorBottom; ++y)
    for (int x = kInteriorLeft; x <= kInteriorRight; ++x)
      if (!IsTile(level.At(x, y))) return false;
  if (level.BallStartSet()) {
    int x = level.ballStart.x, y = level.ballStart.y;
    if (x < kInteriorLeft || x > kInteriorRight || y < kInteriorTop || y > kInteriorBottom) return false;
    char c = level.At(x, y);
    if (c != ' ' && c != '<' && c != '>') return false;
  }
  const Cell& s = level.initialSquare;
  if (s.x < kInteriorLeft || s.x > kInteriorRight || s.y < kInteriorTop || s.y > kInteriorBottom) return false;
  if (level.fallLimit < 0 || level.fallLimit > 27 || level.timeCost < 0 || level.timeCost > 100) return false;
  for (int k = 1; k <= 3; ++k)
    if (level.commandStock[k] < 0 || level.commandStock[k] > 255 || level.commandCost[k] < 0 ||
        level.commandCost[k] > 100)
      return false;
  if (level.title.size() > 30) return false;
  for (char c : level.title)
    if (c < 32 || c > 126) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  const Level before = Marked();
  Level level = before;
  int result = DecodeWorld(bytes, level);
  Check(result == kLoaded || result == kWrongSize || result == kCorrupted, "result code");
  for (int x = 1; x <= kGridWidth; ++x)
    Check(level.At(x, 1) == '#' && level.At(x, kGridHeight) == '#', "border row untouched");
  for (int y = 1; y <= kGridHeight; ++y)
    Check(level.At(1, y) == '#' && level.At(kGridWidth, y) == '#', "border column untouched");
  if (result != kLoaded) {
    Check(level == before, "level unchanged on failure");
    return 0;
  }
  Check(InRange(level), "loaded level within its ranges");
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
