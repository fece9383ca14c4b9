#include "state/level_history.h"

namespace morv {

void EditHistory::Clear(const Level& saved) {
  undo_.clear();
  redo_.clear();
  saved_ = saved;
  open_ = 0;
}

void EditHistory::Begin(const Level& now) {
  if (open_++ == 0) before_ = now;
}

void EditHistory::End(const Level& now) {
  if (open_ == 0 || --open_ > 0 || now == before_) return;
  undo_.push_back(before_);
  if (undo_.size() > kSteps) undo_.pop_front();
  redo_.clear();
}

bool EditHistory::Take(std::deque<Level>& from, std::deque<Level>& to, Level& now) {
  if (from.empty()) return false;
  to.push_back(now);
  now = from.back();
  from.pop_back();
  // An open step starts again from here, so that the undo or redo is not
  // taken for a change of its own.
  before_ = now;
  return true;
}

}  // namespace morv
