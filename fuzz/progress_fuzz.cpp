// Feeds arbitrary text to the progress file's reader: a refused text names
// its line (or its size) in printable characters and leaves the progress as
// it was; an accepted one writes back to a text that reads to the same
// progress, and that text is its own written form.
#include <cstdint>
#include <string>

#include "fuzz/level_checks.h"
#include "world/progress.h"

using namespace morv;
using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Progress before;
  before.levels[0x123456] = {7, true, false, true};
  Progress progress = before;
  std::string error;
  if (!ParseProgress(text, progress, error)) {
    Check(progress == before, "progress unchanged on failure");
    Check(error.rfind("line ", 0) == 0 || error.rfind("larger", 0) == 0 || error == "empty",
          "a refusal names its line");
    for (char c : error) Check(c >= 32 && c < 127, "the message holds only printable characters");
    return 0;
  }
  for (const auto& [fingerprint, entry] : progress.levels) {
    Check(fingerprint <= 0xFFFFFF, "a fingerprint of 24 bits");
    Check(entry.solved || (entry.best < 0 && !entry.solvedAtPar), "a best or par only when solved");
  }
  const std::string written = FormatProgress(progress);
  Progress again;
  Check(ParseProgress(written, again, error) && again == progress, "an accepted text writes back to itself");
  Check(FormatProgress(again) == written, "the written form is stable");
  return 0;
}
