// The headless backend: no window at all. Keys come from a script, time is
// virtual (a wait advances the clock at once, and so does every poll by a
// small fixed step), so a whole session plays in milliseconds and the same
// script always gives the same run.
//
// Each scripted key is pressed at the first poll after the previous key was
// released, held for 0.05 s of virtual time and then released, like a steady
// typist. When the script has run out and the program polls for a key again,
// the run ends with exit status 3. F12 in a script writes a screenshot into
// the data folder at once, as the window's F12 does; the game never sees it.
// A picture the script asked for that could not be written is told on the
// console and the run goes on; the program then ends with status 2.
// A pointer step of the script is taken at a poll like a key, but takes no
// time: its event waits for the game's pointer poll, and the next step comes
// at the next poll.
//
// Every loop of the game polls the keyboard at least once a frame, so a
// program that waits on and on without polling has hung: after ten virtual
// minutes without a poll the run ends with exit status 4. A hang is thus
// found in virtual time, never by the wall clock.
#pragma once

#include <cstdint>
#include <string>

#include "base/display.h"
#include "platform/headless/script.h"
#include "platform/platform.h"
#include "platform/pointer_queue.h"

namespace morv {

class HeadlessPlatform : public Platform {
 public:
  // Virtual seconds that each poll of the keyboard takes.
  static constexpr std::int64_t kPollMicros = 1000;
  static constexpr std::int64_t kHoldMicros = 50000;
  // The virtual clock starts at noon.
  static constexpr double kStartTimeOfDay = 12 * 3600.0;
  static constexpr std::int64_t kMaxMicrosWithoutPoll = 600'000'000;

  HeadlessPlatform(const Display& display, Script script, std::string dataDir = ".");

  std::string PollKey() override;
  bool PollPointer(PointerEvent& event) override { return pointer_.Take(event); }
  Modifiers GetModifiers() override { return script_.modifiers; }
  int LastScanCode() override;
  void Wait(std::uint32_t microseconds) override;
  double TimeOfDay() override { return kStartTimeOfDay + static_cast<double>(now_) / 1e6; }
  void ConsoleLine(const std::string& line) override;

  std::int64_t NowMicros() const { return now_; }

  // True once a picture the script asked for (F12, shot) could not be
  // written: the run goes on, and its exit status says so at the end.
  bool OutputFailed() const { return outputFailed_; }

  // A poll that takes no key from the script: a replay watches the keyboard
  // for the viewer's Esc at every tick, and the script's keys are kept for
  // what follows the run.
  void PollWithoutScript();

 private:
  // Releases the held key once its time is up; true when it did so now.
  bool ReleaseIfDue();
  // PollKey's work: the script's next steps as far as the next key or wait.
  std::string NextKey();

  const Display& display_;
  Script script_;
  std::string dataDir_;
  size_t next_ = 0;
  std::int64_t now_ = 0;
  std::int64_t lastPoll_ = 0;
  bool held_ = false;
  std::int64_t releaseAt_ = 0;
  std::int64_t waitUntil_ = -1;
  int lastScanCode_ = 0;
  bool outputFailed_ = false;
  PointerQueue pointer_;
};

}  // namespace morv
