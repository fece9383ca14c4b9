#include "editor/level_history.h"

namespace morv {

void EditHistory::Clear(const Level& saved) {
  undo_.clear();
  redo_.clear();
  saved_ = saved;
  open_ = 0;
}

void EditHistory::MarkSaved(const Level& saved, const std::string& name) {
  saved_ = saved;
  // The file on disk now holds this level, whatever an older step thought.
  for (std::deque<Step>* steps : {&undo_, &redo_})
    for (Step& step : *steps)
      if (step.file && step.file->name == name) step.file->saved = saved;
}

void EditHistory::Begin(const Level& now) {
  if (open_++ > 0) return;
  before_ = now;
  counted_ = taken_ = false;
  took_.reset();
}

void EditHistory::NewLevel(const std::string& fileName, const Level& fresh) {
  took_ = SavedFile{fileName, saved_};
  saved_ = fresh;
  taken_ = true;
}

EditHistory::StepEnd EditHistory::End(const Level& now) {
  if (open_ == 0 || --open_ > 0) return StepEnd::kInner;
  const bool changed = now != before_;
  const bool tookFile = took_ && (!took_->name.empty() || took_->saved != saved_);
  if (changed || tookFile) {
    undo_.push_back({before_, tookFile ? took_ : std::nullopt});
    if (undo_.size() > kSteps) undo_.pop_front();
    redo_.clear();
  }
  if (taken_) return StepEnd::kTaken;
  return changed || counted_ ? StepEnd::kChanged : StepEnd::kUnchanged;
}

bool EditHistory::Take(std::deque<Step>& from, std::deque<Step>& to, Level& now, std::string& fileName) {
  if (from.empty()) return false;
  Step step = std::move(from.back());
  from.pop_back();
  Step back{now, std::nullopt};
  if (step.file) {
    back.file = SavedFile{fileName, saved_};
    fileName = step.file->name;
    saved_ = step.file->saved;
  }
  to.push_back(std::move(back));
  now = std::move(step.level);
  // An open step starts again from here, so that the undo or redo is not
  // taken for a change of its own.
  before_ = now;
  taken_ = true;
  return true;
}

}  // namespace morv
