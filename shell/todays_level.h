// Today's level: the level the generator makes from the date (UTC) with its
// fixed recipe, the same on every machine that day, shown as the level
// list's first row. It takes a few seconds to make, so it is made off the
// path of the first picture: on a thread of its own on the desktop, in
// slices between the frames in the browser, and in a script run when the
// list first needs it. Once made it is written to the data folder under
// the name made from the date (DailyLevelName), unless a file of that name
// is there already, and from then on it is a level like any other: loaded,
// played and scored under that name, so each day keeps its own table and
// replays.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace morv {

class Generation;
struct GeneratedLevel;

struct CalendarDay {
  int year = 2000, month = 1, day = 1;
};

// Today as the calendar of UTC has it.
CalendarDay UtcToday();

// How the work gets done: on a thread of its own (the desktop), in slices
// that the caller hands out between frames (Advance: the browser page, which
// has one thread), or all at once when the list first needs it (a script
// run, whose every run must show the same).
enum class Making { kOnThread, kBetweenFrames, kWhenNeeded };

class TodaysLevel {
 public:
  // Makes ready to make the level of day; on a thread of its own, that
  // starts with Start and is stopped by the destructor.
  TodaysLevel(CalendarDay day, Making making);
  ~TodaysLevel();
  TodaysLevel(const TodaysLevel&) = delete;
  TodaysLevel& operator=(const TodaysLevel&) = delete;

  // "D-261231": the file name its table and replays are kept under.
  const std::string& Name() const { return name_; }

  // Starts the thread of the work made on one (once; called when the first
  // picture is on the screen); does nothing for the others. The thread calls
  // news (when given) each time the percent moves on and once it is done, so
  // that a list showing the progress, which sleeps until something happens,
  // looks again; news must stay callable until the destructor has stopped
  // the thread.
  void Start(std::function<void()> news = {});
  // A slice of the work made between frames: does nothing once done or
  // when made otherwise.
  void Advance();
  // The level list needs the level: made when needed, it is made now.
  void Need();

  bool Done() const { return done_.load(std::memory_order_acquire); }
  // How far the work is, 0 to 99 while it is at work.
  int Percent() const { return percent_.load(std::memory_order_relaxed); }
  // Once done: the level made, or null when the recipe's budget ran out
  // without one.
  const GeneratedLevel* Result() const;

  // Once done with a level: writes it as NAME.MVT into the data folder when
  // no file of that name is there (a file there is kept as it is), with a
  // fixed key seed, so every machine writes the same bytes. A file that
  // cannot be written is missing in the list, as any other would be.
  void Keep(const std::string& dataDir) const;

 private:
  // One slice; true when there is more to do.
  bool Slice();

  Making making_;
  std::string name_;
  std::unique_ptr<Generation> generation_;
  std::unique_ptr<GeneratedLevel> result_;
  std::atomic<bool> done_{false};
  std::atomic<bool> stop_{false};
  std::atomic<int> percent_{0};
  std::thread thread_;
};

// The running program's today's level, or null when it has none (a script
// run without --today).
TodaysLevel* CurrentTodaysLevel();
void SetCurrentTodaysLevel(TodaysLevel* level);

}  // namespace morv
