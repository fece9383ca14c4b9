// The pace of the real backends (the window and the browser page): the
// deadlines of a run of waits, the batched sleeps of short waits, the idle
// sleep of a polling loop and the throttle of presents. The backend gives
// the clock, the sleeps, its events and its present through PaceHost, so the
// rules are the same for both and are tested with a clock of the test's own.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace morv {

// All times are microseconds.

// The time of a sleep that only an event ends: an idle poll's, which
// sleeps for as long as nothing happens.
inline constexpr std::int64_t kNoDeadline = INT64_MAX;

struct PaceRules {
  // The shortest time between two presents: one refresh of a 60 Hz display.
  std::int64_t presentInterval = 16000;
  // Waits shorter than shortWait (a text field's 2 ms per pass) are slept
  // together once they add up to batchedSleep.
  std::int64_t shortWait = 5000;
  std::int64_t batchedSleep = 16000;
  // A key ends a batched sleep at once (else it is slept to its end).
  bool keyEndsBatch = false;
  // A deadline this far in the past means the program has been waiting for
  // the user rather than running late: the next wait starts a fresh pace.
  std::int64_t rebaseAfter = 50000;
  // Polls within this time after the end of a wait belong to a run and never
  // sleep.
  std::int64_t runWindow = 100000;
  // In a run the backend's events are taken at most this often.
  std::int64_t eventInterval = 10000;
  // Every sleep takes the events that came meanwhile (else only a sleep
  // that an event may end does).
  bool sleepTakesEvents = false;
};

// The window's rules: its events cost little to take and a sleep ends to
// the microsecond, so short waits are slept a display frame at a time.
PaceRules WindowPaceRules();
// The page's rules: taking events means yielding to the browser, and a key
// ends a batched sleep, so the batch can be three frames long.
PaceRules PagePaceRules();

class PaceHost {
 public:
  virtual ~PaceHost() = default;
  // A monotonic clock.
  virtual std::int64_t Now() = 0;
  // Sleeps until the time. With untilEvent any event from outside (a key,
  // its release, the window closed, a Wake) ends the sleep early; true when
  // one did. The time is kNoDeadline only with untilEvent.
  // The events that came meanwhile have been taken when it returns if
  // untilEvent is set or the rules say every sleep takes them.
  virtual bool SleepUntil(std::int64_t time, bool untilEvent) = 0;
  // Takes the events that wait, without sleeping.
  virtual void TakeEvents() = 0;
  // A key the game has not read yet.
  virtual bool KeyWaiting() = 0;
  // Something new to show that has not been shown yet.
  virtual bool Pending() = 0;
  virtual void Present() = 0;
};

class Pacer {
 public:
  Pacer(PaceHost& host, const PaceRules& rules) : host_(host), rules_(rules) {}

  // Before a key poll: takes events and presents when due; when no key waits
  // and no run is going on, sleeps until an event comes (or a change not yet
  // shown may be shown), however long that takes.
  void BeforePoll();
  // Before a read of the latest scan code: takes events and presents when due.
  void BeforeScanCode();
  // Blocks for the given time, keeping a run of waits on fixed deadlines.
  void Wait(std::uint32_t us);
  // Up to the given number of waits of us each, with nothing between them
  // but polls that find no key: sleeps until the last one's deadline or
  // until an event comes, whichever is first, and gives how many of the
  // waits are over by then. The pace goes on from that many waits.
  int QuietWaits(int waits, std::uint32_t us);
  // Presents a change unless the last present was less than a refresh ago.
  void PresentIfDue();

 private:
  void TakeEventsIfDue();
  // The first picture is shown before the first events are taken: taking
  // them may yield to the browser (a few milliseconds in which nothing
  // would be on the screen yet), and there is nothing to react to before
  // the player has seen something.
  void PresentFirstPicture();
  // Sleeps as the host does; true when an event ended the sleep.
  bool SleepUntil(std::int64_t time, bool untilEvent);

  PaceHost& host_;
  PaceRules rules_;
  bool paced_ = false;
  std::int64_t deadline_ = 0;
  bool waited_ = false;
  std::int64_t lastWait_ = 0;                           // where the last wait of a run ends
  std::int64_t lastEvents_ = -(std::int64_t{1} << 62);  // events are due at once
  bool hasPresented_ = false;
  std::int64_t lastPresent_ = 0;
};

// Platform::PollKeyAfterQuietWaits for a backend paced by pacer: a poll,
// and when it finds no key, the quiet waits slept in one go and a poll after
// them.
std::string PacedPollAfterQuietWaits(Platform& platform, Pacer& pacer, int maxQuiet, std::uint32_t us, int& quiet);

}  // namespace morv
