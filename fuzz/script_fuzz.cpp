// Feeds arbitrary text to the key script parser and checks what the game
// relies on: a refusal comes with a message naming the line that holds only
// printable characters (it is shown on the terminal), and a parsed script
// holds only steps the headless backend can play.
#include <cstdint>
#include <string>

#include "fuzz/level_checks.h"
#include "platform/headless/script.h"

using namespace morv;
using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Script script;
  std::string error;
  if (!ParseScript(text, script, error)) {
    Check(error.rfind("line ", 0) == 0, "a refusal names its line");
    for (char c : error) Check(c >= 32 && c < 127, "the message holds only printable characters");
    Check(error.size() < 200, "the message is short");
    return 0;
  }
  for (const ScriptStep& step : script.steps) {
    switch (step.kind) {
      case ScriptStep::kKey: Check(step.key.size() == 1 || step.key.size() == 2, "a key is one code"); break;
      case ScriptStep::kWait: Check(step.seconds >= 0 && step.seconds <= 1e6, "a wait within bounds"); break;
      case ScriptStep::kShot: Check(!step.path.empty(), "a shot names its file"); break;
      case ScriptStep::kScreenshot: break;
      case ScriptStep::kClose: break;
      case ScriptStep::kPointer:
      case ScriptStep::kClick:
        Check(step.pointer.x >= 0 && step.pointer.x < 640 && step.pointer.y >= 0 && step.pointer.y < 480,
              "a pointer step on the screen");
        break;
    }
  }
  return 0;
}
