#include "platform/headless/headless_platform.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <utility>

#include "base/files.h"
#include "base/png_file.h"
#include "platform/scan_codes.h"
#include "platform/screenshot.h"

namespace morv {

HeadlessPlatform::HeadlessPlatform(const Display& display, Script script, std::string dataDir)
    : display_(display), script_(std::move(script)), dataDir_(std::move(dataDir)) {}

bool HeadlessPlatform::ReleaseIfDue() {
  if (!held_ || now_ < releaseAt_) return false;
  held_ = false;
  lastScanCode_ |= 128;
  return true;
}

int HeadlessPlatform::LastScanCode() {
  now_ += kPollMicros;
  ReleaseIfDue();
  return lastScanCode_;
}

void HeadlessPlatform::Wait(std::uint32_t microseconds) {
  now_ += microseconds;
  if (now_ - lastPoll_ > kMaxMicrosWithoutPoll) {
    PrintLine(stderr, "morvantile: no keyboard poll for 600 virtual seconds: the program hangs");
    throw ProgramExit{4};
  }
}

void HeadlessPlatform::PollWithoutScript() {
  now_ += kPollMicros;
  lastPoll_ = now_;
  ReleaseIfDue();
}

std::string HeadlessPlatform::PollKey() {
  pointer_.KeyPollStarts();
  std::string key = NextKey();
  pointer_.KeyPollEnds();
  return key;
}

std::string HeadlessPlatform::NextKey() {
  now_ += kPollMicros;
  lastPoll_ = now_;
  // A key is pressed only at a poll after the one that saw the last release.
  if (ReleaseIfDue() || held_) return "";
  if (waitUntil_ >= 0) {
    if (now_ < waitUntil_) return "";
    waitUntil_ = -1;
  }
  while (next_ < script_.steps.size()) {
    const ScriptStep& step = script_.steps[next_++];
    switch (step.kind) {
      case ScriptStep::kShot:
        if (!WritePng(step.path, display_)) {
          PrintLine(stderr, "morvantile: cannot write " + ShownPath(step.path));
          outputFailed_ = true;
        }
        break;
      case ScriptStep::kScreenshot: {
        const ScreenshotResult shot = SaveScreenshot(display_, dataDir_, std::time(nullptr));
        ConsoleLine(shot.line);
        if (!shot.saved) outputFailed_ = true;
        break;
      }
      case ScriptStep::kWait:
        waitUntil_ = now_ + static_cast<std::int64_t>(std::llround(step.seconds * 1e6));
        return "";
      case ScriptStep::kClose: throw ProgramExit{0, true};
      case ScriptStep::kPointer: pointer_.Push(step.pointer); return "";
      case ScriptStep::kClick: {
        PointerEvent release = step.pointer;
        release.kind = PointerEvent::kRelease;
        pointer_.Push(step.pointer);
        pointer_.Push(release);
        return "";
      }
      case ScriptStep::kKey:
        held_ = true;
        releaseAt_ = now_ + kHoldMicros;
        lastScanCode_ = MakeCodeForKey(step.key) & 127;
        return step.key;
    }
  }
  throw ProgramExit{3};
}

void HeadlessPlatform::ConsoleLine(const std::string& line) { PrintLine(stdout, line); }

}  // namespace morv
