// The pointer events a backend has seen and the game has not taken yet,
// kept no longer than the Platform interface promises: the backend calls
// KeyPollStarts() first thing in every key poll and KeyPollEnds() last, and
// an event that was already waiting when one key poll ended is dropped when
// the next begins.
#pragma once

#include <cstddef>
#include <deque>

#include "platform/platform.h"

namespace morv {

class PointerQueue {
 public:
  void Push(const PointerEvent& event) { events_.push_back(event); }
  bool Waiting() const { return !events_.empty(); }

  bool Take(PointerEvent& event) {
    if (events_.empty()) return false;
    event = events_.front();
    events_.pop_front();
    if (stale_ > 0) --stale_;
    return true;
  }

  void KeyPollStarts() {
    events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(stale_));
    stale_ = 0;
  }
  void KeyPollEnds() { stale_ = events_.size(); }

 private:
  std::deque<PointerEvent> events_;
  std::size_t stale_ = 0;  // the events at the front that outlived a key poll
};

}  // namespace morv
