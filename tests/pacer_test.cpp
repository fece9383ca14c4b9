#include "platform/pacer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace morv {
namespace {

constexpr std::int64_t kMs = 1000;

// A clock of the test's own: sleeps move it to their end (plus a planned
// overshoot), events come at planned times, and the game's own work between
// calls is a step of the clock.
class FakeHost : public PaceHost {
 public:
  std::int64_t now = 0;
  std::vector<std::int64_t> events;      // times of events still to come, in order
  std::vector<std::int64_t> overshoots;  // added to the next sleeps, in order
  int sleeps = 0;
  std::int64_t lastSleep = 0;  // the time the last sleep was to end
  int takes = 0;
  int takesBeforeFirstPresent = -1;  // -1 while no take came before a present
  int presents = 0;
  std::vector<std::int64_t> presentTimes;
  bool pending = false;
  bool keyWaiting = false;

  std::int64_t Now() override { return now; }
  bool SleepUntil(std::int64_t time, bool untilEvent) override {
    ++sleeps;
    lastSleep = time;
    if (untilEvent && !events.empty() && events.front() < time) {
      now = std::max(now, events.front());
      events.erase(events.begin());
      keyWaiting = true;
      return true;
    }
    if (time == kNoDeadline) return true;  // as if an event came that brought nothing
    now = std::max(now, time);
    if (!overshoots.empty()) {
      now += overshoots.front();
      overshoots.erase(overshoots.begin());
    }
    return false;
  }
  void TakeEvents() override {
    ++takes;
    if (takesBeforeFirstPresent < 0 && presents == 0) takesBeforeFirstPresent = takes;
    while (!events.empty() && events.front() <= now) {
      events.erase(events.begin());
      keyWaiting = true;
    }
  }
  bool KeyWaiting() override { return keyWaiting; }
  bool Pending() override { return pending; }
  void Present() override {
    ++presents;
    presentTimes.push_back(now);
    pending = false;
  }
};

// A horizontal step of the ball: 34 frames of an 11 ms wait, drawing and a
// poll. Gives the time the last wait ended.
std::int64_t BallStep(Pacer& pacer, FakeHost& host, std::int64_t drawing) {
  std::int64_t end = 0;
  for (int frame = 0; frame < 34; ++frame) {
    pacer.Wait(11000);
    end = host.now;
    host.now += drawing;
    host.pending = true;
    pacer.BeforePoll();
  }
  return end;
}

TEST(Pacer, ARunOfStepsEndsOnItsDeadlineInBothRuleSets) {
  for (const PaceRules& rules : {WindowPaceRules(), PagePaceRules()}) {
    FakeHost host;
    host.now = 5 * kMs;
    Pacer pacer(host, rules);
    std::int64_t start = host.now, end = 0;
    for (int step = 0; step < 100; ++step) end = BallStep(pacer, host, 1500);
    EXPECT_EQ(end - start, 100 * 374 * kMs);
  }
}

// The start: whatever the game does first with a picture drawn (a poll, a
// wait, a look at the scan code), the picture is shown before the events
// are taken, which in the browser yields to it; later calls take the
// events as before.
TEST(Pacer, TheFirstPictureIsShownBeforeTheFirstEventsAreTaken) {
  using Call = void (*)(Pacer&);
  const Call calls[] = {[](Pacer& p) { p.BeforePoll(); }, [](Pacer& p) { p.Wait(11000); },
                        [](Pacer& p) { p.BeforeScanCode(); }};
  for (const PaceRules& rules : {WindowPaceRules(), PagePaceRules()}) {
    for (Call call : calls) {
      FakeHost host;
      host.now = 5 * kMs;
      Pacer pacer(host, rules);
      host.pending = true;
      call(pacer);
      EXPECT_EQ(host.presents, 1);
      EXPECT_EQ(host.takesBeforeFirstPresent, -1);
      EXPECT_GE(host.takes + host.sleeps, 1);  // the events were still taken (or slept through)
    }
  }
}

TEST(Pacer, ALateWakeUpIsCaughtUpAndALongStopStartsAFreshPace) {
  FakeHost host;
  Pacer pacer(host, WindowPaceRules());
  host.overshoots = {0, 0, 30 * kMs};  // the third sleep wakes 30 ms late
  std::int64_t end = 0;
  for (int step = 0; step < 10; ++step) end = BallStep(pacer, host, 500);
  EXPECT_EQ(end, 10 * 374 * kMs);

  // Stopped for longer than the rebase limit (the machine was busy): the
  // pace starts again from there rather than rushing the frames it missed.
  FakeHost stopped;
  Pacer again(stopped, WindowPaceRules());
  stopped.overshoots = {0, 0, 200 * kMs};
  end = BallStep(again, stopped, 500);
  std::int64_t woke = end;  // the frame the stop fell in
  for (int step = 1; step < 10; ++step) end = BallStep(again, stopped, 500);
  // The steps after the stop keep the pace from where it left off.
  EXPECT_GT(woke, 34 * 11 * kMs + 200 * kMs - 11 * kMs);
  EXPECT_EQ(end - woke, 9 * 374 * kMs);
}

TEST(Pacer, AnIdlePollSleepsUntilAKeyAndWakesOnItAtOnce) {
  FakeHost host;
  Pacer pacer(host, WindowPaceRules());
  host.events = {300 * kMs};
  pacer.BeforePoll();
  EXPECT_EQ(host.now, 300 * kMs);
  EXPECT_TRUE(host.keyWaiting);
  // With a key waiting a poll never sleeps.
  pacer.BeforePoll();
  EXPECT_EQ(host.now, 300 * kMs);
  // With nothing at all happening it sleeps for as long as that lasts: no
  // deadline, so a screen at rest never wakes by itself.
  host.keyWaiting = false;
  pacer.BeforePoll();
  EXPECT_EQ(host.lastSleep, kNoDeadline);
  // A change not shown yet still gets its refresh, then the sleep goes on.
  host.now = 2000 * kMs;
  host.pending = true;
  pacer.PresentIfDue();
  host.now += 4 * kMs;
  host.pending = true;
  pacer.BeforePoll();
  EXPECT_EQ(host.lastSleep, 2016 * kMs);
  EXPECT_EQ(host.presents, 1);
}

TEST(Pacer, PollsSoonAfterAWaitBelongToTheRunAndNeverSleep) {
  FakeHost host;
  Pacer pacer(host, WindowPaceRules());
  pacer.Wait(11000);
  host.now += 90 * kMs;
  int sleeps = host.sleeps;
  pacer.BeforePoll();
  EXPECT_EQ(host.sleeps, sleeps);
  host.now += 20 * kMs;  // now 101 ms after the end of the wait
  pacer.BeforePoll();
  EXPECT_EQ(host.sleeps, sleeps + 1);
}

TEST(Pacer, ShortWaitsAreSleptInBatchesAtTheSamePace) {
  struct Case {
    PaceRules rules;
    int sleeps;
  };
  // A second of a text field's 2 ms passes: one sleep per batch.
  for (const Case& c : {Case{WindowPaceRules(), 1000 / 16}, Case{PagePaceRules(), 1000 / 48}}) {
    FakeHost host;
    Pacer pacer(host, c.rules);
    for (int pass = 0; pass < 500; ++pass) {
      pacer.Wait(2000);
      pacer.BeforePoll();
    }
    EXPECT_GE(host.now, 1000 * kMs - c.rules.batchedSleep);
    EXPECT_LE(host.now, 1000 * kMs);
    EXPECT_NEAR(host.sleeps, c.sleeps, 1);
  }
}

TEST(Pacer, AKeyEndsTheBrowsersBatchedSleepButNotTheWindows) {
  for (bool page : {false, true}) {
    SCOPED_TRACE(page ? "page" : "window");
    FakeHost host;
    Pacer pacer(host, page ? PagePaceRules() : WindowPaceRules());
    host.events = {7 * kMs};
    while (host.sleeps == 0) pacer.Wait(2000);
    // The page wakes on the key; the window sleeps its batch of one frame
    // and takes the key with its events.
    EXPECT_EQ(host.now, page ? 7 * kMs : 16 * kMs);
    pacer.BeforePoll();
    EXPECT_TRUE(host.keyWaiting);
  }
}

TEST(Pacer, PresentsComeAtMostOncePerRefreshAndALateChangeIsShownInAWait) {
  FakeHost host;
  Pacer pacer(host, WindowPaceRules());
  host.pending = true;
  pacer.PresentIfDue();
  host.now += 5 * kMs;
  host.pending = true;
  pacer.PresentIfDue();  // too soon after the first
  EXPECT_EQ(host.presents, 1);
  pacer.Wait(40000);  // the refresh comes within the wait: shown then
  ASSERT_EQ(host.presents, 2);
  EXPECT_EQ(host.presentTimes[1], 16 * kMs);
  EXPECT_EQ(host.now, 45 * kMs);
}

TEST(Pacer, QuietWaitsAreSleptInOneGoAndAKeyEndsThemOnAWholeWait) {
  for (const PaceRules& rules : {WindowPaceRules(), PagePaceRules()}) {
    FakeHost host;
    Pacer pacer(host, rules);
    pacer.Wait(2000);  // a text field's pass before: the pace starts at 0
    EXPECT_EQ(pacer.QuietWaits(180, 2000), 180);
    EXPECT_EQ(host.now, 362 * kMs);
    EXPECT_EQ(host.sleeps, 1);

    // A key 101.5 ms later: 50 waits are over, the pace goes on from there.
    host.events = {host.now + 101500};
    EXPECT_EQ(pacer.QuietWaits(180, 2000), 50);
    EXPECT_TRUE(host.keyWaiting);
    EXPECT_EQ(pacer.QuietWaits(180, 2000), 0);  // a key waits: no sleep at all
    host.keyWaiting = false;
    for (int pass = 0; pass < 8; ++pass) pacer.Wait(2000);
    pacer.Wait(11000);
    EXPECT_EQ(host.now, 362 * kMs + 100 * kMs + 16 * kMs + 11 * kMs);
  }
}

}  // namespace
}  // namespace morv
