// The keys around a run's controls: R (start again as a give-up), P
// (pause), F (fast play) and H (a hint from where the run stands). Runs of
// the real program are recorded and played back to the same result,
// picture and text log; the hint is checked against the bundled levels'
// par solutions from their starts and from the middle of their par runs,
// and the time units it gives against a second count of when the ball
// reaches the cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "base/keys.h"
#include "image_compare.h"
#include "play/ball_engine.h"
#include "play/high_scores.h"
#include "play/replay_run.h"
#include "solver/hint_search.h"
#include "test_support.h"
#include "text_log.h"
#include "world/bundled_levels.h"
#include "world/text_level.h"
#include "world/world_file.h"

namespace morv {
namespace {

namespace fs = std::filesystem;

Level ReadLevel(const std::string& path) {
  Level level;
  std::string error;
  EXPECT_TRUE(ParseTextLevel(test::ReadText(path), level, error)) << path << ": " << error;
  return level;
}

std::string TricksPath() { return std::string(MORVANTILE_TEST_DATA) + "/replay_tricks.txt"; }

// Plays the replay file with the real program: its text log and its
// closing picture; the script answers the closing message and the table.
struct Playback {
  int status = -1;
  std::string log;
};
Playback PlayBack(const std::string& dir, const std::string& replay, const std::string& shot) {
  test::WriteText(dir + "/view.txt", "shot " + shot + " Enter Enter");
  const std::string log = dir + "/view-log.txt";
  fs::remove(log);
  Playback p;
  p.status =
      test::RunGame("--data-dir " + dir + " --replay " + replay + " --script " + dir + "/view.txt --text-log " + log);
  p.log = test::ReadText(log);
  return p;
}

std::string WithoutLines(const std::string& text, const std::string& ending) {
  std::istringstream in(text);
  std::string out;
  for (std::string line; std::getline(in, line);)
    if (!(line.size() > ending.size() && line.compare(line.size() - ending.size(), ending.size(), ending) == 0 &&
          line.find_first_not_of("0123456789") == line.size() - ending.size()))
      out += line + "\n";
  return out;
}

TEST(RunControls, PauseFastPlayAndHintAreRecordedAndPlayBackToTheSameRun) {
  const std::string dir = test::MakeTempDir("run-keys");
  test::InstallWorld(dir, ReadLevel(TricksPath()));
  // Fast play on, a pause whose keys only open the level info window, a
  // hint closed with Enter, fast play off again; then the level's tricks
  // and the exit.
  test::WriteText(dir + "/keys.txt",
                  "L Enter P wait 0.05 F wait 0.05 P wait 0.5 Up 2 Space F1 Enter P wait 0.05 H wait 0.2 Enter "
                  "wait 0.05 F wait 0.05 3 wait 0.01 Up wait 0.01 2 wait 0.01 Space wait 30 shot " +
                      dir + "/run.png Enter Enter Enter E");
  ASSERT_EQ(test::RunGame("--data-dir " + dir + " --seed 3 --script " + dir + "/keys.txt --record " + dir + "/run.mvr"),
            0);
  const Replay replay = test::MustReadReplay(dir + "/run.mvr");
  EXPECT_EQ(replay.message, kDoneMessage);
  std::vector<std::string> names;
  for (const ReplayKey& k : replay.keys) names.push_back(k.key);
  EXPECT_EQ(names, (std::vector<std::string>{"F", "P", "H", "F", "3", key::Extended(key::kUp), "2", " "}));
  EXPECT_EQ(replay.keys[1].windowKeys,
            (std::vector<std::string>{key::Extended(key::kUp), "2", " ", key::Extended(key::kF1), "\r", "P"}));
  EXPECT_EQ(replay.keys[2].windowKeys, std::vector<std::string>{"\r"});

  // Played back: the same result and the same closing picture.
  const Playback both = PlayBack(dir, dir + "/run.mvr", dir + "/replay.png");
  ASSERT_EQ(both.status, 0);
  EXPECT_TRUE(test::PngMatchesPicture(dir + "/replay.png", dir + "/run.png"));
  std::string out;
  EXPECT_EQ(test::RunLevelTool("replay " + dir + "/run.mvr", &out), 0) << out;

  // The same keys at the normal pace throughout (the F lines taken out):
  // the same text log, picture and result.
  const std::string text = test::ReadText(dir + "/run.mvr");
  const std::string normal = WithoutLines(text, " F");
  ASSERT_NE(normal, text);
  test::WriteText(dir + "/normal.mvr", normal);
  const Playback slow = PlayBack(dir, dir + "/normal.mvr", dir + "/normal.png");
  EXPECT_EQ(slow.log, both.log);
  EXPECT_TRUE(test::PngMatchesPicture(dir + "/normal.png", dir + "/run.png"));
  EXPECT_EQ(test::RunLevelTool("replay " + dir + "/normal.mvr", &out), 0) << out;
}

TEST(RunControls, FastPlayTakesAQuarterOfThePlayTime) {
  const Level level = ReadLevel(TricksPath());
  Replay replay;
  replay.level = level;
  replay.fingerprint = LevelFingerprint(level);
  replay.keys = {{0, "3", {}}};
  std::int64_t micros[2];
  for (bool fast : {false, true}) {
    test::Harness h("Enter");
    if (fast) replay.keys.insert(replay.keys.begin() + 1, {1, "f", {}});
    const std::int64_t before = h.platform.NowMicros();
    const ReplayOutcome outcome = PlayReplay(h.game, replay, nullptr);
    micros[fast] = h.platform.NowMicros() - before;
    EXPECT_EQ(outcome.message, kDoneMessage);
  }
  // The closing message's wait for its key is the same in both.
  EXPECT_LT(micros[1] * 3, micros[0]);
  EXPECT_GT(micros[1] * 5, micros[0]);
}

TEST(RunControls, RestartKeepsTheGivenUpRunsReplay) {
  const std::string dir = test::MakeTempDir("run-restart");
  test::InstallWorld(dir, ReadLevel(TricksPath()));
  // The script ends during the second run.
  test::WriteText(dir + "/keys.txt", "L Enter P wait 0.05 3 wait 0.3 r wait 0.05");
  ASSERT_EQ(test::RunGame("--data-dir " + dir + " --seed 3 --script " + dir + "/keys.txt --record " + dir + "/run.mvr"),
            3);
  const std::string text = test::ReadText(dir + "/run.mvr");
  EXPECT_EQ(test::ReadText(dir + "/replays/last.mvr"), text);
  EXPECT_NE(text.find("\nmessage: none\n"), std::string::npos) << text;
  const Replay replay = test::MustReadReplay(dir + "/run.mvr");
  EXPECT_EQ(replay.message, kGaveUpMessage);
  EXPECT_EQ(replay.score, -1);
  ASSERT_EQ(replay.keys.size(), 2u);
  EXPECT_EQ(replay.keys.back().key, "r");
  std::string out;
  EXPECT_EQ(test::RunLevelTool("replay " + dir + "/run.mvr", &out), 0) << out;
  EXPECT_NE(out.find("message: none (given up)"), std::string::npos) << out;

  // A given-up run has no score; and a pause that no key ends is told, not
  // waited on.
  Replay back;
  std::string error;
  EXPECT_FALSE(ParseReplay(text.substr(0, text.find("score: none")) + "score: 3\n", back, error));
  EXPECT_NE(error.find("given up has no score"), std::string::npos) << error;
  std::string paused = text;
  paused.replace(paused.find("\n5 3\n"), 5, "\n5 P\n");
  test::WriteText(dir + "/paused.mvr", paused);
  EXPECT_EQ(test::RunLevelTool("replay " + dir + "/paused.mvr", &out), 3) << out;
  EXPECT_NE(out.find("holds a pause that no key ended"), std::string::npos) << out;
}

// The keys of a replay as the rules' actions, each at its tick.
std::vector<TimedKey> ActionsOf(const Replay& replay) {
  std::vector<TimedKey> keys;
  for (const ReplayKey& k : replay.keys)
    if (Action a = ActionOfKey(k.key); a != Action::kNone) keys.push_back({static_cast<std::int32_t>(k.tick), a});
  return keys;
}

bool IsCommandKey(Action a) {
  return a == Action::kAntigravity || a == Action::kBarricade || a == Action::kBridge || a == Action::kRemove;
}

BallState LevelStart(const Level& level) {
  BallState s = StartState(level, 0);
  s.mx = static_cast<std::int16_t>(level.initialSquare.x);
  s.my = static_cast<std::int16_t>(level.initialSquare.y);
  return s;
}

// Plays on from a state on the rules, tick 0 being its next call of the
// controls, up to the end of lastTick (to the run's end for -1); the first
// command key's action and the marker's cell then are noted.
struct Played {
  BallState s;
  std::int64_t ticks = 0;
  Action firstCommand = Action::kNone;
  int x = 0, y = 0;
};
Played PlayOn(const BallState& from, const std::vector<TimedKey>& keys, std::int64_t lastTick = -1) {
  Played p{from};
  TickPoint point;
  std::size_t next = 0;
  for (; (lastTick < 0 || p.ticks <= lastTick) && AdvanceToTick(p.s, nullptr, point); ++p.ticks) {
    TickControls(p.s, nullptr);
    if (next < keys.size() && keys[next].tick == p.ticks) {
      const Action a = keys[next++].action;
      if (IsCommandKey(a) && p.firstCommand == Action::kNone) {
        p.firstCommand = a;
        p.x = p.s.mx;
        p.y = p.s.my;
      }
      ApplyAction(p.s, nullptr, a);
    }
  }
  return p;
}

TEST(RunControls, TheHintsTimeUnitsAreThoseUntilTheBallGetsToTheCell) {
  const Level level = ReadLevel(TricksPath());
  const Played here = PlayOn(LevelStart(level), {}, 0);
  SolverHints hints;
  const HintAnswer answer = hints.Find(level, here.s);
  ASSERT_EQ(answer.kind, HintAnswer::Kind::kWay);
  EXPECT_EQ(answer.command, Action::kBridge);
  EXPECT_TRUE(answer.x == level.initialSquare.x && answer.y == level.initialSquare.y);
  // The ball left alone rolls into the cell: it reads the cell in the time
  // unit after those left and stands in it when that unit is over.
  BallState s = here.s;
  TickPoint point;
  while (!(s.x == answer.x && s.y == answer.y) && AdvanceToTick(s, nullptr, point)) TickControls(s, nullptr);
  ASSERT_TRUE(s.x == answer.x && s.y == answer.y);
  EXPECT_EQ(answer.timeUnitsLeft + 1, s.run.timeUnits);
  EXPECT_EQ(HintLines(answer),
            (std::vector<std::string>{"Place a bridge", "on the marked cell,",
                                      "within" + NumberText(answer.timeUnitsLeft) + " time units."}));

  // A budget too small to find the way says so and guesses nothing; with
  // no way left the search runs to its end and says that.
  SolverHints small(200);
  const HintAnswer out = small.Find(level, here.s);
  EXPECT_EQ(out, HintAnswer{});
  EXPECT_FALSE(small.LastSolution().proven);
  EXPECT_EQ(HintLines(out)[0], "The search ran out of its budget");
  // A way found before the budget ran out, but not proven the best, is
  // no hint either.
  Solution unproven = hints.LastSolution();
  ASSERT_TRUE(unproven.found);
  unproven.proven = false;
  EXPECT_EQ(HintOfSolution(level, here.s, unproven), HintAnswer{});
  BallState doomed = here.s;
  doomed.stock = {0, 0, 0, 0};
  const HintAnswer none = hints.Find(level, doomed);
  EXPECT_EQ(none.kind, HintAnswer::Kind::kNoWay);
  EXPECT_EQ(HintLines(none), (std::vector<std::string>{"No way to an exit is left.", "Press R to start again."}));
}

class BundledHint : public ::testing::TestWithParam<std::string> {};

// From the level's start the hint names the par solution's first command
// and cell, or starts a way of the same score; from the middle of the par
// run it finds a way that still makes the par. Each way is played on the
// rules after the keys that came before the hint.
TEST_P(BundledHint, AgreesWithTheParSolution) {
  const std::string name = GetParam();
  Replay par;
  std::string error;
  const auto bundled = std::find_if(BundledLevels().begin(), BundledLevels().end(),
                                    [&](const BundledLevel& b) { return b.name == name; });
  ASSERT_NE(bundled, BundledLevels().end());
  ASSERT_TRUE(ParseReplay(ParSolution(*bundled), par, error)) << error;
  const Level& level = par.level;
  const std::vector<TimedKey> parKeys = ActionsOf(par);
  const Played parRun = PlayOn(LevelStart(level), parKeys);
  ASSERT_EQ(RunScore(level, parRun.s), par.score);

  // H at tick 0, and at the first tick from the middle of the par run on
  // that has no key of it (so the par run's own keys after it are still a
  // way to the par).
  std::int64_t middle = parRun.ticks / 2;
  while (std::any_of(parKeys.begin(), parKeys.end(), [&](const TimedKey& k) { return k.tick == middle; })) ++middle;
  SolverHints hints;
  for (std::int64_t at : {std::int64_t{0}, middle}) {
    SCOPED_TRACE("H at tick " + std::to_string(at));
    std::vector<TimedKey> before;
    for (const TimedKey& k : parKeys)
      if (k.tick < at) before.push_back(k);
    const Played here = PlayOn(LevelStart(level), before, at);
    const HintAnswer answer = hints.Find(level, here.s);
    ASSERT_EQ(answer.kind, HintAnswer::Kind::kWay);
    EXPECT_TRUE(hints.LastSolution().proven);
    std::vector<TimedKey> whole = before;
    for (TimedKey k : hints.LastSolution().keys) {
      k.tick += static_cast<std::int32_t>(at + 1);
      whole.push_back(k);
    }
    EXPECT_EQ(RunScore(level, PlayOn(LevelStart(level), whole).s), par.score);
    const Played way = PlayOn(here.s, hints.LastSolution().keys);
    EXPECT_EQ(way.firstCommand, answer.command);
    EXPECT_EQ(std::pair(way.x, way.y), std::pair(answer.x, answer.y));
    if (at == 0 && (answer.command != parRun.firstCommand || answer.x != parRun.x || answer.y != parRun.y))
      std::cout << name << ": the hint's first command differs from the par solution's; its way has the same score\n";
  }
}

std::vector<std::string> BundledNames() {
  std::vector<std::string> names;
  for (const BundledLevel& level : BundledLevels()) names.push_back(level.name);
  return names;
}

INSTANTIATE_TEST_SUITE_P(Levels, BundledHint, ::testing::ValuesIn(BundledNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace morv
