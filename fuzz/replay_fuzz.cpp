// Feeds arbitrary text to the replay reader and checks what playback and
// the level tool rely on: a refused text names its problem in printable
// characters only and leaves the replay exactly as it was; an accepted one
// holds a level with its ball start and its own fingerprint, keys in order
// of their ticks, and writes back to the same replay.
#include <cstdint>
#include <string>

#include "fuzz/level_checks.h"
#include "play/high_scores.h"
#include "play/replay.h"

using namespace morv;
using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Replay before;
  before.fileName = "MARK";
  before.level = fuzz::Marked();
  Replay replay = before;
  std::string error;
  if (!ParseReplay(text, replay, error)) {
    Check(replay == before, "replay unchanged on failure");
    Check(error.rfind("line ", 0) == 0 || error.rfind("is larger", 0) == 0, "a refusal names its line");
    for (char c : error) Check(c >= 32 && c < 127, "the message holds only printable characters");
    return 0;
  }
  Check(fuzz::InRange(replay.level) && replay.level.BallStartSet(), "a level within its ranges, with its ball start");
  Check(LevelFingerprint(replay.level) == replay.fingerprint, "the fingerprint is the level's");
  Check(replay.blockClock >= 0 && replay.blockClock < 60, "block clock 0..59");
  for (std::size_t k = 1; k < replay.keys.size(); ++k)
    Check(replay.keys[k - 1].tick < replay.keys[k].tick, "ticks in order");
  for (const ReplayKey& k : replay.keys) Check(!k.key.empty(), "every key line holds a key");
  Check(CanWriteReplay(replay), "an accepted replay writes back to itself");
  return 0;
}
