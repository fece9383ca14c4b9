#include "platform/pacer.h"

#include <algorithm>

namespace morv {

PaceRules WindowPaceRules() { return {}; }

PaceRules PagePaceRules() {
  PaceRules rules;
  // The batch is three display frames long; a key ends it at once, so
  // typing into a field is not held up by it.
  rules.batchedSleep = 48000;
  rules.keyEndsBatch = true;
  // A yield to the browser costs 4-5 ms in Chromium (its timers are
  // clamped), so a run of polls yields no more often than the window pumps;
  // every sleep yields.
  rules.sleepTakesEvents = true;
  return rules;
}

void Pacer::TakeEventsIfDue() {
  std::int64_t now = host_.Now();
  if (now - lastEvents_ < rules_.eventInterval) return;
  host_.TakeEvents();
  lastEvents_ = host_.Now();
}

bool Pacer::SleepUntil(std::int64_t time, bool untilEvent) {
  bool woken = host_.SleepUntil(time, untilEvent);
  if (untilEvent || rules_.sleepTakesEvents) lastEvents_ = host_.Now();
  return woken;
}

void Pacer::PresentIfDue() {
  if (!host_.Pending()) return;
  std::int64_t now = host_.Now();
  if (hasPresented_ && now - lastPresent_ < rules_.presentInterval) return;
  host_.Present();
  lastPresent_ = now;
  hasPresented_ = true;
}

void Pacer::PresentFirstPicture() {
  if (!hasPresented_) PresentIfDue();
}

void Pacer::BeforePoll() {
  PresentFirstPicture();
  TakeEventsIfDue();
  PresentIfDue();
  std::int64_t now = host_.Now();
  if (host_.KeyWaiting() || (waited_ && now - lastWait_ <= rules_.runWindow)) return;
  // Idle: nobody is waiting on the pace, so sleep until an event instead of
  // letting the game's polling loop spin; but a change that came too soon
  // after the last present is shown when the refresh allows.
  std::int64_t until = kNoDeadline;
  if (host_.Pending()) until = std::max(lastPresent_ + rules_.presentInterval, now + 1000);
  SleepUntil(until, true);
}

void Pacer::BeforeScanCode() {
  PresentFirstPicture();
  TakeEventsIfDue();
  PresentIfDue();
}

void Pacer::Wait(std::uint32_t us) {
  PresentFirstPicture();
  std::int64_t now = host_.Now();
  TakeEventsIfDue();
  if (!paced_ || now - deadline_ > rules_.rebaseAfter) deadline_ = now;
  paced_ = true;
  deadline_ += us;
  // A wait of nothing keeps no pace, so it does not count as a run. A run
  // counts from where the wait ends, so a long pause of play (0.11 s at an
  // exit) is not mistaken for the program waiting for the user.
  if (us > 0) {
    lastWait_ = deadline_;
    waited_ = true;
  }

  PresentIfDue();
  // Short waits are slept in batches: the deadline moves on at once, and the
  // sleep comes when it is a few milliseconds ahead. The pace over many
  // passes is the same, but the process wakes less often. A ball frame's
  // wait is longer and is always slept to its own deadline.
  bool batch = us < rules_.shortWait;
  if (batch && deadline_ - host_.Now() < rules_.batchedSleep) return;
  bool untilKey = batch && rules_.keyEndsBatch;
  // A change that came too soon after the last present is shown as soon as
  // the refresh allows, if that falls within this wait.
  if (host_.Pending() && lastPresent_ + rules_.presentInterval < deadline_) {
    if (SleepUntil(lastPresent_ + rules_.presentInterval, untilKey)) return;
    PresentIfDue();
  }
  // A sleep may overshoot its deadline by the scheduler's slack, but the
  // next deadline is fixed, so the pace absorbs it.
  SleepUntil(deadline_, untilKey);
}

int Pacer::QuietWaits(int waits, std::uint32_t us) {
  if (waits <= 0 || us == 0) return 0;
  std::int64_t now = host_.Now();
  TakeEventsIfDue();
  if (host_.KeyWaiting()) return 0;
  if (!paced_ || now - deadline_ > rules_.rebaseAfter) deadline_ = now;
  paced_ = true;
  std::int64_t start = deadline_;
  std::int64_t end = start + static_cast<std::int64_t>(waits) * us;
  waited_ = true;

  PresentIfDue();
  bool woken = false;
  if (host_.Pending() && lastPresent_ + rules_.presentInterval < end) {
    woken = SleepUntil(lastPresent_ + rules_.presentInterval, true);
    if (!woken) PresentIfDue();
  }
  if (!woken) woken = SleepUntil(end, true);
  int done = waits;
  if (woken) done = static_cast<int>(std::clamp<std::int64_t>((host_.Now() - start) / us, 0, waits));
  deadline_ = start + static_cast<std::int64_t>(done) * us;
  lastWait_ = deadline_;
  return done;
}

std::string PacedPollAfterQuietWaits(Platform& platform, Pacer& pacer, int maxQuiet, std::uint32_t us, int& quiet) {
  quiet = 0;
  std::string key = platform.PollKey();
  if (!key.empty() || maxQuiet <= 0) return key;
  quiet = pacer.QuietWaits(maxQuiet, us);
  return platform.PollKey();
}

}  // namespace morv
