#include "play/replay_run.h"

#include "base/files.h"
#include "play/ball_engine.h"
#include "play/high_scores.h"
#include "play/run_keys.h"
#include "play/score_run.h"

namespace morv {

namespace {

std::int32_t TableScore(std::int32_t score) { return score > kMaxScore ? -1 : score; }

std::string MessageOf(std::int16_t result) {
  if (result == kGaveUp) return kGaveUpMessage;
  return result < 0 ? kDeadMessage : kDoneMessage;
}

// The finished replay as the last one: in the data folder (a level that
// came from a shared link leaves it as it was) and in the --record file.
void KeepReplay(Game& game, const Replay& replay) {
  std::string error;
  if (!game.levelFromLink && MakeFolder(game.dataDir + "/replays", error)) {
    RemoveStaleTempFiles(game.dataDir + "/replays");
    WriteReplay(LastReplayPath(game.dataDir), replay);
  }
  if (!game.recordPath.empty() && !(CanWriteReplay(replay) && WriteOutput(game.recordPath, FormatReplay(replay)))) {
    game.screen.platform.ConsoleLine("morvantile: cannot write the replay to " + ShownPath(game.recordPath));
    game.recordFailed = true;
  }
}

// The player's keys (and the marker's walk), with every key a tick or the
// level info window acted on written down. The replay is finished and kept the moment the run is over, before its
// closing message: a window closed or a script that runs out at that
// message still leaves the run's replay.
class RecordingKeys : public RunKeys, public KeySource {
 public:
  RecordingKeys(Screen& screen, Replay& replay) : screen_(screen), replay_(replay), keys_(replay.keys) {}

  void RunOver(Game& game, std::int16_t result, std::int16_t timeUnits) override {
    replay_.timeUnits = timeUnits;
    replay_.message = MessageOf(result);
    replay_.score = TableScore(RunScore(replay_.level, game.level, result));
    KeepReplay(game, replay_);
  }

  std::string TickKey(Game& game, BallState& state) override {
    std::string key = LiveTickKey(game, state);
    if (!key.empty()) keys_.push_back({state.tick, key, {}});
    return key;
  }
  KeySource& WindowKeys() override { return *this; }

  // The window's button: every key it reads is one it acts on.
  std::string PollKey() override {
    std::string key = screen_.platform.PollKey();
    // The quiet key switches the sound (the screen takes it): nothing the
    // window acts on, so nothing to play back.
    if (!key.empty() && !IsQuietKey(key) && !keys_.empty()) keys_.back().windowKeys.push_back(key);
    return key;
  }
  int LastScanCode() override { return screen_.platform.LastScanCode(); }
  // A click on the window's one button closes it as Enter does; playback
  // gives Enter after the window's last key.
  bool PollPointer(PointerEvent& event) override { return screen_.platform.PollPointer(event); }

 private:
  Screen& screen_;
  Replay& replay_;
  std::vector<ReplayKey>& keys_;
};

// A replay's run that goes on for more than kMaxTicksPerTimeUnit ticks per
// recorded time unit after its last key is not the recorded run (and might
// never end).
struct RunOverran {};

// The replay's keys, each at its tick; the level info window's button gets
// the keys recorded for it and finds its key released at once.
class ReplayKeys : public RunKeys, public KeySource {
 public:
  ReplayKeys(const Replay& replay, const std::function<void()>& watch)
      : keys_(replay.keys),
        watch_(watch),
        lastTick_((keys_.empty() ? 0 : keys_.back().tick) + (replay.timeUnits + 1) * kMaxTicksPerTimeUnit) {}

  std::string TickKey(Game&, BallState& state) override {
    CheckWindowKeysUsed();
    tick_ = state.tick;
    timeUnits_ = state.run.timeUnits;
    if (watch_) watch_();
    if (tick_ > lastTick_) throw RunOverran{};
    current_ = nullptr;
    if (next_ >= keys_.size() || keys_[next_].tick != tick_) return "";
    current_ = &keys_[next_++];
    windowNext_ = 0;
    return current_->key;
  }
  KeySource& WindowKeys() override { return *this; }

  // After its recorded keys the window gets Enter: it was closed by a click
  // on its one button, which does the same.
  std::string PollKey() override {
    if (current_ && windowNext_ < current_->windowKeys.size()) return current_->windowKeys[windowNext_++];
    return "\r";
  }
  int LastScanCode() override { return 128; }

  bool WindowKeysUsedUp() override {
    if (current_ && windowNext_ < current_->windowKeys.size()) return false;
    if (current_) Problem("tick " + std::to_string(current_->tick) + " holds a pause that no key ended");
    return true;
  }

  // Called when the run is over: every key must have been used.
  void Finish() {
    CheckWindowKeysUsed();
    if (next_ < keys_.size())
      Problem("the run ended at tick " + std::to_string(tick_) + ", before the key of tick " +
              std::to_string(keys_[next_].tick));
  }

  const std::string& problem() const { return problem_; }
  // The time units the run had counted at its last tick.
  std::int16_t TimeUnitsPlayed() const { return timeUnits_; }

 private:
  void Problem(const std::string& what) {
    if (problem_.empty()) problem_ = what;
  }
  void CheckWindowKeysUsed() {
    if (current_ && windowNext_ < current_->windowKeys.size())
      Problem("tick " + std::to_string(current_->tick) + " has window keys that no window read");
  }

  const std::vector<ReplayKey>& keys_;
  const std::function<void()>& watch_;
  const std::int64_t lastTick_;
  std::int64_t tick_ = -1;
  std::int16_t timeUnits_ = 0;
  std::size_t next_ = 0;
  const ReplayKey* current_ = nullptr;  // the key of this tick, if any
  std::size_t windowNext_ = 0;          // of its window keys, the next to give
  std::string problem_;
};

// Sets the game's run keys for the time of one run.
class UseRunKeys {
 public:
  UseRunKeys(Game& game, RunKeys& keys) : game_(game) { game_.runKeys = &keys; }
  ~UseRunKeys() { game_.runKeys = nullptr; }

 private:
  Game& game_;
};

}  // namespace

std::string LastReplayPath(const std::string& dataDir) { return dataDir + "/replays/last.mvr"; }

bool WriteReplay(const std::string& path, const Replay& replay) {
  return CanWriteReplay(replay) && WriteFile(path, FormatReplay(replay));
}

bool ReadReplay(const std::string& path, Replay& replay, std::string& error) {
  std::string text;
  const ReadResult read = ReadFile(path, kMaxReplaySize, text);
  if (read != ReadResult::kRead) {
    error = ReadProblem(read, kMaxReplaySize);
    return false;
  }
  return ParseReplay(text, replay, error);
}

std::int16_t PlayRecorded(Game& game, Replay& replay) {
  // R ends a run as a give-up and starts the level again as this run found
  // it; each of those runs is kept as the last one, as any ended run.
  for (;;) {
    replay = Replay{};
    replay.fileName = game.fileName;
    replay.fingerprint = LevelFingerprint(game.level);
    replay.blockClock = game.blockClock;
    replay.randomState = game.random.State();
    replay.level = game.level;

    RecordingKeys keys(game.screen, replay);
    std::int16_t result;
    {
      UseRunKeys use(game, keys);
      result = PlayLevel(game);
    }
    if (result != kGaveUp) return result;
    game.level = replay.level;
  }
}

bool ReplayOutcome::Matches(const Replay& replay) const {
  return problem.empty() && message == replay.message && timeUnits == replay.timeUnits && score == replay.score;
}

ReplayOutcome PlayReplay(Game& game, const Replay& replay, const std::function<void()>& watch) {
  game.level = replay.level;
  game.fileName = replay.fileName;
  game.blockClock = replay.blockClock;
  game.random.SetState(replay.randomState);

  ReplayOutcome outcome;
  ReplayKeys keys(replay, watch);
  try {
    UseRunKeys use(game, keys);
    outcome.result = PlayLevel(game, &outcome.timeUnits);
  } catch (const RunOverran&) {
    // A runaway: the ball was still going.
    outcome.timeUnits = keys.TimeUnitsPlayed();
    outcome.message = kDeadMessage;
    outcome.problem = "a runaway: the ball was still going after " + std::to_string(outcome.timeUnits) +
                      " time units, long after the " + std::to_string(replay.timeUnits) + " recorded";
    outcome.overran = true;
    return outcome;
  }
  keys.Finish();
  outcome.message = MessageOf(outcome.result);
  outcome.score = TableScore(RunScore(replay.level, game.level, outcome.result));
  outcome.problem = keys.problem();
  return outcome;
}

}  // namespace morv
