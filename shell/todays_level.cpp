/*
 * Makes the day's level slice by slice, on a thread, between frames or on demand, as the mode
 * chooses. Start, Advance and Need each act in one mode and do nothing in the others; all drive
 * Slice, which stores the result before it sets done_. Readers go through Result, which gives null
 * until then.
 */
#include "shell/todays_level.h"

#include <algorithm>
#include <ctime>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "base/files.h"
#include "generator/generator.h"
#include "world/data_dir.h"
#include "world/world_file.h"

namespace morv {

CalendarDay UtcToday() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  // tm counts years from 1900 and months from 0, so 126 and 0 mean January 2026.
  return {utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday};
}

TodaysLevel::TodaysLevel(CalendarDay day, Making making)
    : making_(making),
      name_(DailyLevelName(day.year, day.month, day.day)),
      generation_(std::make_unique<Generation>(DailyRecipe(day.year, day.month, day.day))) {}

void TodaysLevel::Start(std::function<void()> news) {
#ifndef __EMSCRIPTEN__
  // A second call starts nothing: assigning over a joinable thread would end the program.
  if (making_ == Making::kOnThread && !thread_.joinable())
    thread_ = std::thread([this, news = std::move(news)] {
      int told = Percent();
      while (!stop_ && Slice()) {
        if (news && Percent() != told) {
          told = Percent();
          news();
        }
      }
      if (news && Done()) news();
    });
#else
  (void)news;
#endif
}

TodaysLevel::~TodaysLevel() {
  // The thread checks stop_ between slices, so join waits for at most the slice under way.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

bool TodaysLevel::Slice() {
  if (generation_->Step()) {
    // Held below 100 while steps remain: 0.425 gives 42, 1.0 gives 99.
    percent_.store(std::min(static_cast<int>(generation_->Progress() * 100), 99), std::memory_order_relaxed);
    return true;
  }
  if (generation_->Result()) result_ = std::make_unique<GeneratedLevel>(*generation_->Result());
  // The search's memory goes back to the system once the level is made,
  // rather than staying with the menu for as long as it runs: the C
  // library keeps what was freed otherwise.
  generation_.reset();
#ifdef __GLIBC__
  malloc_trim(0);
#endif
  // Release order makes result_ visible to a thread that reads done_ as set with acquire order.
  done_.store(true, std::memory_order_release);
  return false;
}

void TodaysLevel::Advance() {
  if (making_ == Making::kBetweenFrames && !Done()) Slice();
}

void TodaysLevel::Need() {
  if (making_ == Making::kWhenNeeded)
    while (!Done() && Slice()) {
    }
}

// Null also after a search that ended without a level.
const GeneratedLevel* TodaysLevel::Result() const { return Done() ? result_.get() : nullptr; }

void TodaysLevel::Keep(const std::string& dataDir) const {
  const GeneratedLevel* made = Result();
  std::string path = WorldPath(dataDir, name_);
  if (!made || FileExists(path)) return;
  std::vector<std::uint8_t> bytes = EncodeWorld(made->level, 0);
  WriteNewFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

namespace {
TodaysLevel* current = nullptr;
}

TodaysLevel* CurrentTodaysLevel() { return current; }
void SetCurrentTodaysLevel(TodaysLevel* level) { current = level; }

}  // namespace morv
